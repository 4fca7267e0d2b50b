// The developer panel "Game/UI/UIWG": a tuning and cheat panel for testers, redrawn every
// GUI pass with the engine's immediate-mode GUI. It edits the configuration records, the
// bot table and the reward tables in place (edits last until the program ends), and has
// tools that add gold, jump to a high level, clear the stored progress and flip the two
// developer toggles. All it edits and does is in OnGUI over an engine::ImmediateGui, so a
// scripted GUI drives it in tests; on the desktop it registers itself with engine::DevGui.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <set>
#include <string>

#include "engine/render/ImmediateGui.h"
#include "game/ui/AirUIBase.h"

class MainConfig;
class SkiffAIConfig;
class SkiffConfig;
class UserConfig;
class ShopSkillConfig;
class MapConfig;
struct SkillProperty;

class UIWGUI : public AirUIBase {
 public:
  static constexpr const char* Path = "Game/UI/UIWG";
  static constexpr int kTabsPerRow = 5;
  static constexpr int kLastPickIndex = 2;  // the map and bot sliders reach 0..2
  static constexpr int kGoldStep = 500;
  static constexpr int kFullLevel = 99;
  static constexpr float kGap = 20.0f;
  enum Tab { Scene, Bot, Player, Difficulty, RankReward, LevelEx, ShopBullet, ShopRange, Skin, CloseTab };

  // The records the game shell holds (set by the panel's template).
  MainConfig* mainConfig = nullptr;
  SkiffAIConfig* shipAIConfig = nullptr;
  SkiffConfig* skiffConfig = nullptr;
  UserConfig* userConfig = nullptr;
  ShopSkillConfig* skillConfig = nullptr;
  MapConfig* mapConfig = nullptr;
  engine::GuiSkin guiskin;
  std::array<std::string, 10> ToggleGroup{"场景配置", "机器人配置", "玩家配置",   "难度配置表", "排名奖励",
                                          "升级经验", "shop子弹",   "shop探照灯", "皮肤",       "关闭"};
  int index = 0;
  int diffIndex = 0;
  int botIndex = 0;
  int mapIndex = 0;
  std::array<std::string, 4> value;
  glm::vec2 pos{0.0f};

  // One GUI pass: tabs, tools, then the selected tab's page.
  void OnGUI(engine::ImmediateGui& gui);
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;

  // ---- the tools' actions ----
  void ToggleLineDebug();
  void TogglePlayerReLive();
  void AddGold();
  void FullLevel();
  void ClearSave();
  // Back to a fresh hall through status Over, and close the panel.
  void CloseToHall();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Tools(engine::ImmediateGui& gui);
  void ScenePage(engine::ImmediateGui& gui, const std::string& title);
  void BotPage(engine::ImmediateGui& gui);
  void PlayerPage(engine::ImmediateGui& gui);
  void DifficultyTab(engine::ImmediateGui& gui);
  void RankRewardPage(engine::ImmediateGui& gui);
  void LevelPage(engine::ImmediateGui& gui);
  void AttackRatePage(engine::ImmediateGui& gui);
  void AttackRangePage(engine::ImmediateGui& gui);
  void SkinPage(engine::ImmediateGui& gui);
  // A slider over whole numbers 0..last, truncated.
  int IndexSlider(engine::ImmediateGui& gui, int value, int last);
  // A text field holding `v`; parsed back when its text changed, kept when it does not parse.
  void Field(engine::ImmediateGui& gui, float& v);
  void Field(engine::ImmediateGui& gui, int& v);
  void Field(engine::ImmediateGui& gui, int64_t& v);
  template <class T>
  void Row(engine::ImmediateGui& gui, const std::string& label, T& v);
  bool Pressed(bool clicked);
  void RemoveDrawCallback();
  // Characters beyond ASCII the panel has drawn, handed to the GUI's font.
  void NoteGlyphs(const std::string& text);

  friend class GlyphNotingGui;
  bool changed_ = false;  // a control changed in this pass
  bool closed_ = false;
  int drawId_ = 0;
  std::set<std::string> glyphs_;
};
