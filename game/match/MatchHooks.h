// The match's seam to the game shell and its configuration. The shell fills these in when
// it starts; until then (and in tests) the defaults keep the match self-contained:
// SwitchToGameStatus stores the status and publishes UpGameStatus; without PlayAudio or
// Haptic the match plays no sound and no pulse. Configuration pointers are borrowed and must outlive the
// match; a missing one is a set-up error of the caller.
#pragma once

#include <functional>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "shell/SBGameStatus.h"

class SkiffConfig;
class MainConfig;
class ShopSkillConfig;
class UserConfig;
class SkiffAIConfig;
class MapConfig;

class MatchHooks {
 public:
  using GameStatus = SBGameStatus::GameStatus;

  // The game's one status change; the default stores `Status` and publishes it.
  static inline std::function<void(GameStatus)> SwitchToGameStatus;
  // Rate-limited sound by key and light haptic pulse of the shell; see above for defaults.
  static inline std::function<void(const std::string&)> PlayAudio;
  static inline std::function<void()> Haptic;

  // The current game status, kept by the shell (or by the default switch).
  static inline GameStatus Status = GameStatus::None;

  static inline SkiffConfig* SkiffCfg = nullptr;
  static inline MainConfig* mainCfg = nullptr;
  static inline ShopSkillConfig* shopSkillCfg = nullptr;
  static inline UserConfig* UserCfg = nullptr;
  static inline SkiffAIConfig* SkiffAICfg = nullptr;
  static inline MapConfig* mapConfig = nullptr;

  // The match world's crown, worn by the champion; set by the match world.
  static inline engine::Ref<engine::GameObject> CrownObj;

  // Calls through the hooks, falling back to the defaults described above.
  static void SwitchStatus(GameStatus status);
  static void Audio(const std::string& key);
  static void HapticPulse();

  // Clears every hook and pointer (tests and tear-down).
  static void Reset();
};
