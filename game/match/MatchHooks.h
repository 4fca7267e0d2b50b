// The match's seam to the game shell and its configuration, one copy per match world: the
// shell fills one in and hands it to every world it builds (tests fill in their own).
// Without hooks the match stays self-contained: SwitchStatus stores the status and
// publishes UpGameStatus; without PlayAudio or Haptic the match plays no sound and no
// pulse. Configuration pointers are borrowed and must outlive the match; a missing one is
// a set-up error of the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/shell/SBGameStatus.h"

class SkiffConfig;
class MainConfig;
class ShopSkillConfig;
class UserConfig;
class SkiffAIConfig;
class MapConfig;
namespace engine {
class GameObject;
}
namespace TarvoBasic::UI {
class UIMgr;
}

struct MatchHooks {
  using GameStatus = SBGameStatus::GameStatus;

  // The game's one status change; the default stores `Status` and publishes it.
  std::function<void(GameStatus)> SwitchToGameStatus;
  // Rate-limited sound by key and light haptic pulse of the shell; see above for defaults.
  std::function<void(const std::string&)> PlayAudio;
  std::function<void()> Haptic;

  // The current game status, kept by the shell (or by the default switch).
  GameStatus Status = GameStatus::None;

  SkiffConfig* SkiffCfg = nullptr;
  MainConfig* mainCfg = nullptr;
  ShopSkillConfig* shopSkillCfg = nullptr;
  UserConfig* UserCfg = nullptr;
  SkiffAIConfig* SkiffAICfg = nullptr;
  MapConfig* mapConfig = nullptr;

  // The scene's named objects (cameras, the canvas) by key; unset, the current scene is
  // searched by object name (SceneCameras).
  std::function<engine::GameObject*(std::string_view key)> FindObject;
  // The screen manager the bots' markers open through; none: each is made under the canvas.
  TarvoBasic::UI::UIMgr* Screens = nullptr;

  // Calls through the hooks, falling back to the defaults described above.
  void SwitchStatus(GameStatus status);
  void Audio(const std::string& key) const;
  void HapticPulse() const;
  // Whether the match has ended or is ending (nothing fires then).
  bool Ending() const { return Status == GameStatus::Over || Status == GameStatus::OverLoading; }
};
