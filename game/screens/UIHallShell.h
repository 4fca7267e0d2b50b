// How the hall's screens reach the game shell's services; each is null while there is no
// shell (a screen built on its own does nothing then).
#pragma once

#include "game/sdk/StatisticsManager.h"
#include "game/shell/GameMain.h"

class UserConfig;

namespace hall_shell {

inline GameMain* Shell() { return GameMain::Ins(); }
inline const UserConfig* User() {
  GameMain* g = Shell();
  return g ? g->UserCfg : nullptr;
}
inline StatisticsManager* Stats() {
  GameMain* g = Shell();
  return g ? g->StatisticsManager.get() : nullptr;
}

}  // namespace hall_shell
