// The developer panel driven through a scripted immediate-mode GUI: the tab grid, the
// tools, the editable fields of the pages and the difficulty slider, and the close tab on
// the real game shell.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/app/App.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/DevGui.h"
#include "game/ai/SkiffAIConfig.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/GameLogic.h"
#include "game/screens/UIWGUI.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"

namespace test {
namespace {

using EventDispatchSync::EventDispatch;

// Plays one pass of input: the tab to choose, the buttons to click, the text typed into
// the field that follows a label, the value of the next slider. Records what was drawn.
class ScriptedGui : public engine::ImmediateGui {
 public:
  // Without a value the grid returns the selection it was given, so the panel stays on its tab.
  std::optional<int> tab;
  std::vector<std::string> clicks;
  std::map<std::string, std::string> typing;  // label -> new text of the field after it
  std::optional<float> slider;
  // Button texts are recorded here too, so Shows finds both labels and buttons.
  std::vector<std::string> labels;
  std::map<std::string, std::string> fields;  // label -> text shown in the field after it
  // Begin calls add one and End calls take one away, so a balanced pass leaves this and rowDepth
  // at 0.
  int scrollDepth = 0;
  int rowDepth = 0;

  void SetSkin(const engine::GuiSkin&) override {}
  void BeginHorizontal() override { ++rowDepth; }
  void EndHorizontal() override { --rowDepth; }
  void Label(std::string_view text) override {
    labels.emplace_back(text);
    // Names the next text field. Buttons do not change it, so a button between a label and its
    // field is harmless.
    last_ = std::string(text);
  }
  bool Button(std::string_view text) override {
    labels.emplace_back(text);
    // A click is used up by the first button with its text, so a second button with the same text
    // in that pass stays unpressed.
    return std::erase(clicks, std::string(text)) > 0;
  }
  int SelectionGrid(int selected, std::span<const std::string>, int perRow) override {
    EXPECT_EQ(perRow, 5);
    return tab.value_or(selected);
  }
  float HorizontalSlider(float v, float, float max) override {
    sliderMax = max;
    // Capped at the slider's maximum but not its minimum. The value is not used up, so every
    // slider in the pass receives it.
    return slider ? std::min(*slider, max) : v;
  }
  std::string TextField(std::string_view text) override {
    // If a label occurs more than once in a pass, the last field after it is the one kept.
    fields[last_] = std::string(text);
    auto it = typing.find(last_);
    return it == typing.end() ? std::string(text) : it->second;
  }
  void Space(float) override {}
  glm::vec2 BeginScrollView(glm::vec2 p) override {
    ++scrollDepth;
    return p;
  }
  void EndScrollView() override { --scrollDepth; }

  bool Shows(const std::string& label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }
  // The maximum of the last slider drawn, or -1 when no slider was drawn.
  float sliderMax = -1.0f;

 private:
  std::string last_;
};

// Small tables with just enough rows for the pages under test. The short ones are deliberate
// inputs, since several tests check behaviour at or beyond the end of a table.
struct Records {
  MainConfig main;
  SkiffAIConfig ai;
  SkiffConfig skiff;
  UserConfig user;
  ShopSkillConfig skill;
  MapConfig map;
  Records() {
    main.StartRadius = 60.0f;
    ai.SkiffAIConfigStructs.resize(3);
    ai.SkiffAIConfigStructs[1].LeveKey = "普通";
    ai.AiLevelIndexStructs.resize(4);
    ai.AiLevelIndexStructs[2].AiLevelIndex = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    skiff.SkiffConfigStructs.resize(2);
    skiff.SkiffConfigStructs[0].moveStructs.turnSpeed = 3.0f;
    skiff.SkiffConfigStructs[1].airSkinCfg.key = "skin1";
    // Points into this same object, so a copied Records would still refer to the original's ai.
    user.aiConfig = &ai;
    user.EXLevelInfos = {0, 100, 150, 200};
    user.EXRwards = std::vector<int>(10, 10);
    skill.SkillAttackRates.resize(2);
    map.MapStructs.resize(3);
    // Follows the resize so that the new rows are covered.
    map.RenumberKeys();
  }
};

struct UIWGUITest : ::testing::Test {
  std::vector<int64_t> goldEvents;
  // Declared before app, so the records outlive the scene whose panel points at them.
  Records rec;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  UIWGUI* panel = nullptr;

  UIWGUITest() {
    // Installed before SetLevel below, so each test starts from an empty store held in memory.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    EventDispatch::RegisterReceiver<int64_t>(EventConst::UpdateGold,
                                             [this](int64_t g) { goldEvents.push_back(g); });
    rec.user.SetLevel(3);
  }
  // The gold receiver captures this fixture and must not outlive it.
  ~UIWGUITest() override { EventDispatch::Clear(); }

  void SetUp() override {
    // As a template builds it: the fields are set before the creation call.
    app.GetScene().BeginConstruction();
    auto* go = engine::GameObject::Create("UIWG");
    panel = go->AddComponent<UIWGUI>();
    panel->mainConfig = &rec.main;
    panel->shipAIConfig = &rec.ai;
    panel->skiffConfig = &rec.skiff;
    panel->userConfig = &rec.user;
    panel->skillConfig = &rec.skill;
    panel->mapConfig = &rec.map;
    app.GetScene().EndConstruction();
    app.Frame();
  }

  // One pass on `tab` with the given script.
  ScriptedGui Pass(int tab, ScriptedGui gui = {}) {
    gui.tab = tab;
    panel->OnGUI(gui);
    // Checked on every pass, so a page that leaves a row or scroll view open fails whichever test
    // draws it.
    EXPECT_EQ(gui.scrollDepth, 0);
    EXPECT_EQ(gui.rowDepth, 0);
    return gui;
  }
  // Presses one button in a single pass and returns what that pass drew, which may predate the
  // button's effect.
  ScriptedGui Click(int tab, const std::string& button) {
    ScriptedGui gui;
    gui.clicks = {button};
    return Pass(tab, gui);
  }
  ScriptedGui Type(int tab, const std::string& label, const std::string& text) {
    ScriptedGui gui;
    gui.typing[label] = text;
    return Pass(tab, gui);
  }
};

TEST_F(UIWGUITest, StartsOnTheFirstTabWithTheDifficultyRowOfTheStoredLevel) {
  EXPECT_EQ(panel->index, 0);
  // The constructor stored level 3, and the panel took it up when it was created.
  EXPECT_EQ(panel->diffIndex, 3);
  ScriptedGui gui = Pass(UIWGUI::Skin);
  EXPECT_EQ(panel->index, UIWGUI::Skin);
  EXPECT_TRUE(gui.Shows("皮肤1解锁False"));
  EXPECT_TRUE(gui.Shows("用户辅助线False"));
}

TEST_F(UIWGUITest, ToolsAddGoldFlipTogglesAndClearTheStore) {
  Click(UIWGUI::Player, "加钱");
  Click(UIWGUI::Player, "加钱");
  EXPECT_EQ(rec.user.Gold(), 1000);
  // Each click adds 500, and the event carries the new total, not the amount added.
  EXPECT_EQ(goldEvents, (std::vector<int64_t>{500, 1000}));

  Click(UIWGUI::Player, "是否开启辅助线");
  Click(UIWGUI::Player, "是否开启飞机复活逻辑");
  EXPECT_TRUE(rec.user.isShowLineDebug);
  EXPECT_TRUE(rec.user.isPlayerReLiveDebug);
  ScriptedGui shown = Click(UIWGUI::Player, "是否开启辅助线");
  EXPECT_TRUE(shown.Shows("用户辅助线True"));  // the label is drawn before the click takes effect
  EXPECT_FALSE(rec.user.isShowLineDebug);

  // Unlocked first so that clearing the store has something to undo.
  rec.skiff.SkiffConfigStructs[1].airSkinCfg.SetIsUnLock(true);
  Click(UIWGUI::Player, "清空存档");
  EXPECT_EQ(rec.user.Gold(), 0);
  EXPECT_EQ(rec.user.Level(), 0);
  EXPECT_FALSE(rec.skiff.SkiffConfigStructs[1].airSkinCfg.isUnLock());
}

TEST_F(UIWGUITest, FullLevelJumpsPastAShortLevelTable) {
  // The level table has only four entries, so at level 99 the last one, 200, is the price: 240 +
  // 10 - 200 leaves 50.
  rec.user.SetEX(240);
  Click(UIWGUI::Player, "满级");
  // 99, then the rank-0 experience (10) makes 250: one more level at the last entry (200).
  EXPECT_EQ(rec.user.EXLevel(), 100);
  EXPECT_EQ(rec.user.EX(), 50);
}

TEST_F(UIWGUITest, FieldsShowTheirValueAndTakeWhatParses) {
  // Read returns a double so that one table can hold float, int and 64-bit fields. 9000000000 is
  // still exact in a double.
  struct Case {
    int tab;
    std::string label;
    std::string typed;
    std::function<double()> read;
    double expected;
  };
  // The rows run in order on the same records, so a rejected text expects the value left by an
  // earlier row. "abc", "nan", a lone "-" and a fraction in a whole-number field are refused,
  // while surrounding spaces and values beyond 32 bits are accepted. The 索引4 row lands in
  // difficulty row 3 because the stored level is 3.
  const std::vector<Case> cases = {
      {UIWGUI::Scene, "场景地图开始大小", "72.5", [&] { return rec.main.StartRadius; }, 72.5},
      {UIWGUI::Scene, "场景地图开始大小", "abc", [&] { return rec.main.StartRadius; }, 72.5},
      {UIWGUI::Scene, "场景地图开始大小", "nan", [&] { return rec.main.StartRadius; }, 72.5},
      {UIWGUI::Scene, "场景开始缩圈时间", " 12 ", [&] { return rec.main.ReduceRadiusTime; }, 12},
      {UIWGUI::Scene, "场景开始缩圈时间", "1.5", [&] { return rec.main.ReduceRadiusTime; }, 12},
      {UIWGUI::Scene, "场景初始食物数量", "80", [&] { return rec.map.MapStructs[0].FoodNum; }, 80},
      {UIWGUI::Bot, "攻击状态：判定角度Max", "45",
       [&] { return rec.ai.SkiffAIConfigStructs[0].ForeachAttackAngle.y; }, 45},
      {UIWGUI::Difficulty, "索引4", "2", [&] { return rec.ai.AiLevelIndexStructs[3].AiLevelIndex[4]; }, 2},
      {UIWGUI::RankReward, "排名9", "77", [&] { return rec.user.GoldRwards[9]; }, 77},
      {UIWGUI::LevelEx, "等级2", "-", [&] { return rec.user.EXLevelInfos[2]; }, 150},
      {UIWGUI::ShopBullet, "花费1", "9000000000",
       [&] { return static_cast<double>(rec.skill.SkillAttackRates[1].goldValue); }, 9e9},
      {UIWGUI::Skin, "解锁等级", "4", [&] { return rec.skiff.SkiffConfigStructs[1].airSkinCfg.UnlockLevel; },
       4},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all of them share the same check.
    SCOPED_TRACE(c.label + " <- " + c.typed);
    Type(c.tab, c.label, c.typed);
    EXPECT_DOUBLE_EQ(c.read(), c.expected);
  }
  // A later pass draws the accepted number, not the refused texts typed after it.
  EXPECT_EQ(Pass(UIWGUI::Scene).fields.at("场景地图开始大小"), "72.5");
}

TEST_F(UIWGUITest, TurnSpeedCarriesTheTurnFactorAlong) {
  Type(UIWGUI::Player, "转弯速度", "4.5");
  const SkiffMoveCfg& move = rec.skiff.SkiffConfigStructs[0].moveStructs;
  EXPECT_FLOAT_EQ(move.turnSpeed, 4.5f);
  // Only the speed was typed, so the page must have copied it to the factor.
  EXPECT_FLOAT_EQ(move.turnSpeedFactor, 4.5f);
}

TEST_F(UIWGUITest, DifficultySliderStoresTheLevelAtOnceAndOnlyOnChange) {
  ScriptedGui move;
  move.slider = 2.7f;
  Pass(UIWGUI::Difficulty, move);
  // 2.7 is cut down to 2, not rounded to 3, and the level is stored within the same pass.
  EXPECT_EQ(panel->diffIndex, 2);
  EXPECT_EQ(rec.user.Level(), 2);

  // Changed behind the panel's back while diffIndex is still 2. Writing the index on every pass
  // would bring the level back to 2.
  rec.user.SetLevel(0);
  Pass(UIWGUI::Difficulty);  // nothing touched: the stored level stays
  EXPECT_EQ(rec.user.Level(), 0);
}

TEST_F(UIWGUITest, PickSlidersNeverReachPastShortTables) {
  // Two maps make 1 the last valid index, so the slider has to end there and the scripted 2.0
  // becomes 1.
  rec.map.MapStructs.resize(2);
  ScriptedGui gui;
  gui.slider = 2.0f;
  gui = Pass(UIWGUI::Scene, gui);
  EXPECT_FLOAT_EQ(gui.sliderMax, 1.0f);
  EXPECT_EQ(panel->mapIndex, 1);
  ScriptedGui bot;
  bot.slider = 1.0f;
  bot = Pass(UIWGUI::Bot, bot);
  // Row 1 is the only AI row given this name, so seeing it proves that the slider picked that row.
  EXPECT_TRUE(bot.Shows("普通"));
}

// The close tab on the real shell: back to a fresh hall through Over, panel gone.
TEST(UIWGUIShellTest, CloseTabReturnsToAFreshHallAndClosesThePanel) {
  std::vector<SBGameStatus::GameStatus> statuses;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  engine::Screen::SetSize(720, 1280);
  content::RegisterAll();
  std::string error;
  GameMain* game = content::BuildMainScene(error);
  ASSERT_NE(game, nullptr) << error;
  app.Frame();
  // Registered after the shell's first frame, so the list holds only the changes caused by
  // closing.
  EventDispatch::RegisterReceiver<SBGameStatus::GameStatus>(
      EventConst::UpGameStatus, [&](SBGameStatus::GameStatus s) { statuses.push_back(s); });

  auto* panel = game->UIMgr->CreateUIByPath<UIWGUI>(UIWGUI::Path);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->userConfig, game->UserCfg);
  // Reads empty once the panel is destroyed, whereas the raw pointer could no longer be used.
  engine::Ref<UIWGUI> ref(panel);
  const GameLogic* before = game->GameLogic.Get();
  ScriptedGui gui;
  gui.tab = UIWGUI::CloseTab;
  panel->OnGUI(gui);
  panel->OnGUI(gui);  // a second pass before the panel is gone does nothing more
  app.Frame();
  // One Over and one Hall although the close tab was drawn twice, so the second pass did not
  // restart the hall again.
  EXPECT_EQ(statuses, (std::vector{SBGameStatus::GameStatus::Over, SBGameStatus::GameStatus::Hall}));
  EXPECT_EQ(game->GameStatus, SBGameStatus::GameStatus::Hall);
  // A different object shows that the match logic was rebuilt, not just reset. The old pointer is
  // only compared, never followed.
  EXPECT_NE(game->GameLogic.Get(), before);
  EXPECT_FALSE(ref);
  EXPECT_EQ(game->UIMgr->GetUIByPath(UIWGUI::Path), nullptr);
  // The receiver captures the local list, so it is removed before that list goes out of scope.
  EventDispatch::Clear();
}

}  // namespace
}  // namespace test
