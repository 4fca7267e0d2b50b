/*
 * Forwards match calls to the shell's hooks; an unset sound or haptic hook does nothing.
 */
#include "match/MatchHooks.h"

#include "core/EventDispatch.h"
#include "shell/EventConst.h"

void MatchHooks::SwitchStatus(GameStatus status) {
  // A set hook takes over entirely: Status and the event are then left to it.
  if (SwitchToGameStatus) {
    SwitchToGameStatus(status);
    return;
  }
  // Stored first, so listeners read the new status.
  Status = status;
  EventDispatchSync::EventDispatch::Dispatch<GameStatus>(EventConst::UpGameStatus, status);
}

void MatchHooks::Audio(const std::string& key) {
  if (PlayAudio) PlayAudio(key);
}

void MatchHooks::HapticPulse() {
  if (Haptic) Haptic();
}

void MatchHooks::Reset() {
  SwitchToGameStatus = nullptr;
  PlayAudio = nullptr;
  Haptic = nullptr;
  Status = GameStatus::None;
  SkiffCfg = nullptr;
  mainCfg = nullptr;
  shopSkillCfg = nullptr;
  UserCfg = nullptr;
  SkiffAICfg = nullptr;
  mapConfig = nullptr;
  CrownObj.Reset();
}
