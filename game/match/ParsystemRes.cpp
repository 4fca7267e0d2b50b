#include "game/match/ParsystemRes.h"

#include "game/match/FactoryMgr.h"

void ParsystemRes::OnEnable() {
  // A reused effect starts its 2 s over. Disabling cancels the wait, so one restarted
  // every activation never runs twice.
  if (wait_) StopRoutine(wait_);
  wait_ = Invoke(kLifetime, [this] {
    wait_ = 0;
    Des();
  });
}

void ParsystemRes::Des() {
  if (Hooks().Status == SBGameStatus::GameStatus::Over) return;
  if (FactoryMgr* factory = Factory()) factory->ParsystemResFactory.Recycle(ResPath, this);
}
