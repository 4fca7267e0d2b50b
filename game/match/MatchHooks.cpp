/*
 * Calls the shell's function where one is set, otherwise takes the local fallback or does nothing.
 */
#include "game/match/MatchHooks.h"

#include "game/core/EventDispatch.h"
#include "game/shell/EventConst.h"

void MatchHooks::SwitchStatus(GameStatus status) {
  if (SwitchToGameStatus) {
    // Status is not written on this path: the shell's function has to keep it.
    SwitchToGameStatus(status);
    return;
  }
  Status = status;
  EventDispatchSync::EventDispatch::Dispatch<GameStatus>(EventConst::UpGameStatus, status);
}

void MatchHooks::Audio(const std::string& key) const {
  if (PlayAudio) PlayAudio(key);
}

void MatchHooks::HapticPulse() const {
  if (Haptic) Haptic();
}
