/*
 * Runs the panel as an immediate-mode pass: a control is drawn, read and applied in one call.
 * OnEnable registers a draw callback that wraps the current GUI in a GlyphNotingGui and calls
 * OnGUI, which draws the tabs, then the tools, then the selected page. Pages hand references into
 * the configuration records to Row and Field, which show a number as text and parse an edited text
 * back. OnGUI resets changed_, the controls raise it and DifficultyTab reads it. A record pointer
 * may be null; the rows that need it are then left out.
 */
#include "game/screens/UIWGUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/render/DevGui.h"
#include "game/ai/SkiffAIConfig.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/XDebug.h"
#include "game/shell/GameMain.h"
#include "game/shell/LogHelper.h"

namespace {

using Gui = engine::ImmediateGui;

const char* Bool(bool b) { return b ? "True" : "False"; }
std::string Num(int v) { return std::to_string(v); }

// Shortest text that reads back as the same float.
std::string Text(float v) {
  // 32 characters are ample for the shortest form of a float: 0.1f becomes "0.1", not
  // "0.100000001".
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
std::string Text(int v) { return std::to_string(v); }
std::string Text(int64_t v) { return std::to_string(v); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus, so "+5" is cut to "5". A lone "+" stays and
  // fails in Parse.
  if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
  return s;
}

// The whole text must be the number; a value the game cannot use (not finite) does not count.
template <class T>
bool Parse(std::string_view text, T& out) {
  text = Trim(text);
  if (text.empty()) return false;
  // Parsed into a local first, so a rejected text leaves `out` as it was.
  T v{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars accepts "inf" and "nan" as floats, so they have to be turned away here.
    if (!std::isfinite(v)) return false;
  }
  out = v;
  return true;
}

}  // namespace

// Forwards a pass to the real GUI and notes the characters of every text it shows.
class GlyphNotingGui : public Gui {
 public:
  // Holds plain references, so an instance must not outlive the pass it is made for; the draw
  // callback builds one on the stack each time.
  GlyphNotingGui(Gui& inner, UIWGUI& panel) : inner_(inner), panel_(panel) {}
  void SetSkin(const engine::GuiSkin& skin) override { inner_.SetSkin(skin); }
  void BeginHorizontal() override { inner_.BeginHorizontal(); }
  void EndHorizontal() override { inner_.EndHorizontal(); }
  void Label(std::string_view text) override {
    panel_.NoteGlyphs(std::string(text));
    inner_.Label(text);
  }
  bool Button(std::string_view text) override {
    panel_.NoteGlyphs(std::string(text));
    return inner_.Button(text);
  }
  int SelectionGrid(int selected, std::span<const std::string> names, int perRow) override {
    for (const std::string& n : names) panel_.NoteGlyphs(n);
    return inner_.SelectionGrid(selected, names, perRow);
  }
  float HorizontalSlider(float v, float min, float max) override {
    return inner_.HorizontalSlider(v, min, max);
  }
  // Not noted: the panel's fields hold numbers, whose text is plain ASCII that NoteGlyphs would
  // drop anyway.
  std::string TextField(std::string_view text) override { return inner_.TextField(text); }
  void Space(float pixels) override { inner_.Space(pixels); }
  glm::vec2 BeginScrollView(glm::vec2 p) override { return inner_.BeginScrollView(p); }
  void EndScrollView() override { inner_.EndScrollView(); }

 private:
  Gui& inner_;
  UIWGUI& panel_;
};

// ---- lifecycle ----

void UIWGUI::Awake() {
  AirUIBase::Awake();
  // Starts the difficulty slider at the stored level. The record pointer has to be set before
  // Awake for this to happen.
  if (userConfig) diffIndex = userConfig->Level();
  for (const std::string& tab : ToggleGroup) NoteGlyphs(tab);
}

void UIWGUI::OnEnable() {
  // An id of 0 means not registered. The test keeps a second enable from adding a second callback,
  // which would draw the panel twice.
  if (drawId_ != 0) return;
  // The callback keeps a Ref and looks the panel up on every pass instead of capturing `this`, so
  // a panel that is gone is skipped and not dereferenced.
  engine::Ref<UIWGUI> self(this);
  drawId_ = engine::DevGui::AddDrawCallback([self] {
    UIWGUI* panel = self.Get();
    Gui* gui = Gui::Current();
    if (!panel || !gui || !panel->IsActiveAndEnabled()) return;
    GlyphNotingGui noting(*gui, *panel);
    panel->OnGUI(noting);
  });
}

void UIWGUI::OnDisable() { RemoveDrawCallback(); }
void UIWGUI::OnDestroy() { RemoveDrawCallback(); }

// Reached from disabling, destroying and CloseToHall, in whatever order they come; clearing the id
// makes the later calls do nothing.
void UIWGUI::RemoveDrawCallback() {
  if (drawId_ == 0) return;
  engine::DevGui::RemoveDrawCallback(drawId_);
  drawId_ = 0;
}

void UIWGUI::NoteGlyphs(const std::string& text) {
  // Dropping the ASCII bytes leaves whole multi-byte characters.
  std::string wide;
  for (char c : text) {
    // Where plain char is signed, bytes from 0x80 up are negative, and without the cast none of
    // them would pass this test.
    if (static_cast<unsigned char>(c) >= 0x80) wide += c;
  }
  // Labels are noted on every pass, so the set stops repeats early. "地图0" and "地图1" both reduce to
  // "地图" and are handed over once.
  if (wide.empty() || !glyphs_.insert(wide).second) return;
  // The list is shared through DevGui, so it is read, extended and written back; setting just the
  // new text would replace what is already there.
  std::vector<std::string> strings = engine::DevGui::GlyphStrings();
  strings.push_back(wide);
  engine::DevGui::SetGlyphStrings(std::move(strings));
}

// Nothing to do: the panel's own buttons are answered in Tools at the moment they are drawn.
void UIWGUI::OnButtonClickCallBack(std::string, engine::Button*) {}

// ---- the pass ----

bool UIWGUI::Pressed(bool clicked) {
  // Raises the flag but never clears it, so one click counts for the rest of the pass.
  if (clicked) changed_ = true;
  return clicked;
}

int UIWGUI::IndexSlider(Gui& gui, int v, int last) {
  const float before = static_cast<float>(v);
  // An empty table gives `last` = -1, which is raised to 0 here and in the clamp below. The result
  // is then 0, and the caller still has to check the table before indexing.
  const float after = gui.HorizontalSlider(before, 0.0f, static_cast<float>(std::max(last, 0)));
  if (after != before) changed_ = true;
  // The cast drops the fraction: a slider left at 1.9 gives 1, and the next pass draws it from 1.0
  // again. The clamp also pulls in a `v` that started beyond `last`.
  return std::clamp(static_cast<int>(after), 0, std::max(last, 0));
}

// Compares texts, not values, so an untouched field never writes to the record. A text that does
// not parse still raises changed_, but `v` stays and the next pass starts from its old text.
void UIWGUI::Field(Gui& gui, float& v) {
  const std::string before = Text(v);
  const std::string after = gui.TextField(before);
  if (after == before) return;
  changed_ = true;
  Parse(after, v);
}

// Whole numbers only: "1.5" stops parsing at the point and is rejected, not cut to 1. So is
// 3000000000, which exceeds a 32-bit int.
void UIWGUI::Field(Gui& gui, int& v) {
  const std::string before = Text(v);
  const std::string after = gui.TextField(before);
  if (after == before) return;
  changed_ = true;
  Parse(after, v);
}

// The same steps over the wider range, where 3000000000 is accepted.
void UIWGUI::Field(Gui& gui, int64_t& v) {
  const std::string before = Text(v);
  const std::string after = gui.TextField(before);
  if (after == before) return;
  changed_ = true;
  Parse(after, v);
}

// The type of `v` picks the Field overload, so a record member has to be float, int or int64_t; a
// double would not compile.
template <class T>
void UIWGUI::Row(Gui& gui, const std::string& label, T& v) {
  gui.BeginHorizontal();
  gui.Label(label);
  Field(gui, v);
  gui.EndHorizontal();
}

void UIWGUI::OnGUI(Gui& gui) {
  // Has to come before the first control, since the flag describes this pass alone.
  changed_ = false;
  gui.SetSkin(guiskin);
  const int tab = gui.SelectionGrid(index, ToggleGroup, kTabsPerRow);
  if (tab != index) changed_ = true;
  // The result is used as a Tab value, so the order of ToggleGroup must match the enum. With ten
  // names the range is 0 to 9.
  index = std::clamp(tab, 0, static_cast<int>(ToggleGroup.size()) - 1);
  // Drawn before the page, so a page in the same pass already shows what a tool changed.
  Tools(gui);

  switch (index) {
    case Scene: {
      const int maps = mapConfig ? static_cast<int>(mapConfig->MapStructs.size()) : 0;
      gui.Label("场景" + Num(mapIndex));
      // A shorter table than the slider's reach would index past its end.
      mapIndex = IndexSlider(gui, mapIndex, std::min(kLastPickIndex, maps - 1));
      ScenePage(gui, "场景");
      break;
    }
    case Bot: {
      const int bots = shipAIConfig ? static_cast<int>(shipAIConfig->SkiffAIConfigStructs.size()) : 0;
      gui.Label("难度" + Num(botIndex));
      // With two bots the reach is min(2, 1) = 1; with five it stays at kLastPickIndex, 2.
      botIndex = IndexSlider(gui, botIndex, std::min(kLastPickIndex, bots - 1));
      BotPage(gui);
      break;
    }
    case Player:
      PlayerPage(gui);
      break;
    case Difficulty:
      DifficultyTab(gui);
      break;
    case RankReward:
      RankRewardPage(gui);
      break;
    case LevelEx:
      LevelPage(gui);
      break;
    case ShopBullet:
      AttackRatePage(gui);
      break;
    case ShopRange:
      AttackRangePage(gui);
      break;
    case Skin:
      SkinPage(gui);
      break;
    case CloseTab:
      // The index stays on this tab, so a further pass would come here again; closed_ makes that
      // harmless.
      CloseToHall();
      break;
  }
}

void UIWGUI::Tools(Gui& gui) {
  gui.BeginHorizontal();
  gui.Label(std::string("用户辅助线") + Bool(userConfig && userConfig->isShowLineDebug));
  if (Pressed(gui.Button("是否开启辅助线"))) ToggleLineDebug();
  gui.Label(std::string("是否复活") + Bool(userConfig && userConfig->isPlayerReLiveDebug));
  if (Pressed(gui.Button("是否开启飞机复活逻辑"))) TogglePlayerReLive();
  gui.EndHorizontal();
  gui.BeginHorizontal();
  if (Pressed(gui.Button("加钱"))) AddGold();
  if (Pressed(gui.Button("满级"))) FullLevel();
  if (Pressed(gui.Button("清空存档"))) ClearSave();
  gui.EndHorizontal();
}

void UIWGUI::ScenePage(Gui& gui, const std::string& title) {
  if (mainConfig) {
    Row(gui, title + "地图开始大小", mainConfig->StartRadius);
    Row(gui, title + "地图结束大小", mainConfig->EndRadius);
    Row(gui, title + "开始缩圈时间", mainConfig->ReduceRadiusTime);
    Row(gui, title + "缩圈速度 单位s", mainConfig->ReduceRadiusSpeed);
  }
  if (skiffConfig) {
    Row(gui, title + "相机高度起始值", skiffConfig->camYLimit.x);
    Row(gui, title + "相机高度最大值", skiffConfig->camYLimit.y);
    Row(gui, title + "相机高度提升速度 间隔10", skiffConfig->camYoffsetSpeed);
    gui.Space(kGap);
    Row(gui, title + "相机视锥起始值", skiffConfig->camfieldLimit.x);
    Row(gui, title + "相机视锥最大值", skiffConfig->camfieldLimit.y);
    Row(gui, title + "相机视锥提升速度 间隔10", skiffConfig->camfieldOfViewSpeed);
  }
  gui.Space(kGap);
  // mapIndex can be 0 with an empty table, so the size is tested before the reference is taken.
  if (!mapConfig || mapIndex >= static_cast<int>(mapConfig->MapStructs.size())) return;
  MapStruct& map = mapConfig->MapStructs[static_cast<size_t>(mapIndex)];
  gui.Label(title + "地图" + Num(mapIndex) + "是否解锁" + Bool(map.isUnLock()));
  gui.Space(kGap);
  Row(gui, title + "初始食物数量", map.FoodNum);
  Row(gui, title + "补充食物数量", map.AddFoodNum);
  Row(gui, title + "解锁等级", map.UnlockLevel);
}

void UIWGUI::BotPage(Gui& gui) {
  if (!shipAIConfig || botIndex >= static_cast<int>(shipAIConfig->SkiffAIConfigStructs.size())) return;
  // A reference, not a copy: the fields below write straight into the table.
  SkiffAIConfigStruct& bot = shipAIConfig->SkiffAIConfigStructs[static_cast<size_t>(botIndex)];
  gui.Label(bot.LeveKey);
  Row(gui, "开始可以进入攻击状态时间", bot.CanGotoAttackTime);
  Row(gui, "攻击状态缓冲时间", bot.GotoAttackDelayTime);
  Row(gui, "食物状态：食物检测范围", bot.ForeachFoodRadius);
  Row(gui, "食物状态：最小飞机数量（自身）", bot.EatFoodChildCount);
  Row(gui, "攻击状态：判定范围", bot.ForeachAttackRadius);
  Row(gui, "攻击状态：最小飞机数量（自身）", bot.AttackChildCounts);
  Row(gui, "攻击状态：判定角度Min", bot.ForeachAttackAngle.x);
  Row(gui, "攻击状态：判定角度Max", bot.ForeachAttackAngle.y);
  Row(gui, "攻击状态：逃离角度Min", bot.RunAwayAngle.x);
  Row(gui, "攻击状态：逃离角度Max", bot.RunAwayAngle.y);
  Row(gui, "攻击状态：最短追击时间", bot.RunAwayDelayTimer);
  Row(gui, "攻击状态：最长追击时间", bot.MaxAttackTimer);
  Row(gui, "攻击状态：逃跑范围", bot.RunRadius);
  // Two values share one line here, so the row is laid out by hand; Row would open a line for
  // each.
  gui.BeginHorizontal();
  gui.Label("攻击范围");
  gui.Label("宽度");
  Field(gui, bot.RangeSkill.value);
  gui.Label("长度");
  Field(gui, bot.RangeSkill.value2);
  gui.EndHorizontal();
  gui.BeginHorizontal();
  gui.Label("攻击频率");
  gui.Label("子弹初始速度");
  Field(gui, bot.FireSkill.value);
  gui.Label("子弹加速度");
  Field(gui, bot.FireSkill.value2);
  gui.EndHorizontal();
}

void UIWGUI::PlayerPage(Gui& gui) {
  if (!skiffConfig) return;
  if (!skiffConfig->SkiffConfigStructs.empty()) {
    // Only the first entry's movement values are edited; the other entries keep theirs.
    SkiffMoveCfg& move = skiffConfig->SkiffConfigStructs[0].moveStructs;
    Row(gui, "直行速度", move.speed);
    Row(gui, "加速追赶速度", move.chaseSpeed);
    Row(gui, "转弯速度", move.turnSpeed);
    // Copied on every pass that shows this tab, edited or not, so a turn speed of 90 also makes
    // the factor 90.
    move.turnSpeedFactor = move.turnSpeed;
    Row(gui, "旋转斜面", move.maxTiltAngle);
  }
  Row(gui, "小飞机跟随速度", skiffConfig->skiffChildSpeed);
  Row(gui, "食物掉落概率", skiffConfig->AirChildFoodRate);
  Row(gui, "相交圆百分比", skiffConfig->CirclePercentage);
  Row(gui, "探照灯成长速度 间隔10", skiffConfig->ShooterColliderZGrowSpeed);
}

void UIWGUI::DifficultyTab(Gui& gui) {
  const int rows = shipAIConfig ? static_cast<int>(shipAIConfig->AiLevelIndexStructs.size()) : 0;
  gui.Label("等级" + Num(diffIndex));
  // Without this return the index below would reach into an empty table.
  if (rows == 0) return;
  // diffIndex came from the stored level and may lie beyond the table; the clamp in IndexSlider
  // brings it into range before it is used as an index.
  diffIndex = IndexSlider(gui, diffIndex, rows - 1);
  // changed_ covers the whole pass so far, so a click on this tab or on a tool stores the level as
  // well. Edits to the rows below come after this test and do not.
  if (changed_ && userConfig) userConfig->SetLevel(diffIndex);
  gui.Label("难度配置表");
  std::vector<int>& row = shipAIConfig->AiLevelIndexStructs[static_cast<size_t>(diffIndex)].AiLevelIndex;
  for (size_t i = 0; i < row.size(); ++i) Row(gui, "索引" + Num(static_cast<int>(i)), row[i]);
}

void UIWGUI::RankRewardPage(Gui& gui) {
  if (!userConfig) return;
  // One scroll position serves all the scrolling pages, so it carries over from tab to tab. The
  // null test stands before this call so that no return skips EndScrollView.
  pos = gui.BeginScrollView(pos);
  gui.Label("排名获得经验");
  for (size_t i = 0; i < userConfig->EXRwards.size(); ++i) {
    Row(gui, "排名" + Num(static_cast<int>(i)), userConfig->EXRwards[i]);
  }
  gui.Label("排名获得金币");
  for (size_t i = 0; i < userConfig->GoldRwards.size(); ++i) {
    Row(gui, "排名" + Num(static_cast<int>(i)), userConfig->GoldRwards[i]);
  }
  gui.EndScrollView();
}

void UIWGUI::LevelPage(Gui& gui) {
  if (!userConfig) return;
  gui.Label("等级所需经验");
  for (size_t i = 0; i < userConfig->EXLevelInfos.size(); ++i) {
    Row(gui, "等级" + Num(static_cast<int>(i)), userConfig->EXLevelInfos[i]);
  }
}

void UIWGUI::AttackRatePage(Gui& gui) {
  if (!skillConfig) return;
  pos = gui.BeginScrollView(pos);
  gui.Label("攻击频率");
  Row(gui, "子弹最大速度", skillConfig->bulletMaxSpeed);
  for (size_t i = 0; i < skillConfig->SkillAttackRates.size(); ++i) {
    SkillProperty& level = skillConfig->SkillAttackRates[i];
    const std::string n = Num(static_cast<int>(i));
    gui.BeginHorizontal();
    gui.Label("子弹初始速度" + n);
    Field(gui, level.value);
    gui.Label("子弹加速度" + n);
    Field(gui, level.value2);
    gui.Label("花费" + n);
    Field(gui, level.goldValue);
    gui.EndHorizontal();
  }
  gui.EndScrollView();
}

void UIWGUI::AttackRangePage(Gui& gui) {
  if (!skillConfig) return;
  pos = gui.BeginScrollView(pos);
  gui.Label("攻击范围");
  for (size_t i = 0; i < skillConfig->SkillAttackRanges.size(); ++i) {
    SkillProperty& level = skillConfig->SkillAttackRanges[i];
    const std::string n = Num(static_cast<int>(i));
    gui.BeginHorizontal();
    gui.Label("宽度" + n);
    Field(gui, level.value);
    gui.Label("长度" + n);
    Field(gui, level.value2);
    gui.Label("花费" + n);
    Field(gui, level.goldValue);
    gui.EndHorizontal();
  }
  gui.EndScrollView();
}

void UIWGUI::SkinPage(Gui& gui) {
  if (!skiffConfig) return;
  pos = gui.BeginScrollView(pos);
  gui.Label("皮肤");
  for (size_t i = 0; i < skiffConfig->SkiffConfigStructs.size(); ++i) {
    AirSkinCfg& skin = skiffConfig->SkiffConfigStructs[i].airSkinCfg;
    // The unlocked state is only displayed; what can be edited is the level below it.
    gui.Label("皮肤" + Num(static_cast<int>(i)) + "解锁" + Bool(skin.isUnLock()));
    Row(gui, "解锁等级", skin.UnlockLevel);
  }
  gui.EndScrollView();
}

// ---- tools ----

void UIWGUI::ToggleLineDebug() {
  if (userConfig) userConfig->isShowLineDebug = !userConfig->isShowLineDebug;
}

void UIWGUI::TogglePlayerReLive() {
  if (userConfig) userConfig->isPlayerReLiveDebug = !userConfig->isPlayerReLiveDebug;
}

void UIWGUI::AddGold() {
  if (userConfig) userConfig->AddGold(kGoldStep);
}

void UIWGUI::FullLevel() {
  if (!userConfig) return;
  userConfig->SetEXLevel(kFullLevel);
  userConfig->ADDEX(0, 0);
}

// Deletes the stored preferences and saves at once. The records this panel points to are not
// touched here.
void UIWGUI::ClearSave() {
  engine::Prefs::DeleteAll();
  engine::Prefs::Save();
  XDebug::Log("developer panel: every stored preference deleted", LogHelper::SYS);
}

void UIWGUI::CloseToHall() {
  if (closed_) return;
  // Set before anything else, so a repeated call during the steps below returns at once.
  closed_ = true;
  RemoveDrawCallback();
  if (GameMain* game = GameMain::Ins()) game->SwitchToGameStatus(SBGameStatus::GameStatus::Over);
  Close();
}
