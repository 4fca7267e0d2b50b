/*
 * Builds, feeds and tears down one match world. Creat makes the object and gives it its hooks;
 * OnEnter then sets up the factory, crown and begin points, and has to come before CreatPlayer,
 * CreatBots or food, which give up without a factory. CreatIngFoodLoopTimer starts a periodic
 * check that tops the food up through a routine, while OnFiexdUpdate passes each physics step to
 * the factory. OnExit stops the spawning and drops the objects, and OnDestroy falls back on it
 * when a factory is still set up.
 */
#include "game/match/GameLogic.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/math/Trig.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "game/ai/SkiffAI.h"
#include "game/ai/SkiffAIConfig.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/Timer.h"
#include "game/match/ArenaFloor.h"
#include "game/match/FactoryMgr.h"
#include "game/match/FoodBase.h"
#include "game/match/MatchContext.h"
#include "game/match/SkiffPlayer.h"

namespace {

constexpr float kRingStep = 0.62831855f;  // 2 pi / 10

}  // namespace

GameLogic::GameLogic() : match_(std::make_unique<MatchContext>()) {}
// Defined here, where FactoryMgr is a complete type, as unique_ptr needs that to delete it.
GameLogic::~GameLogic() = default;

GameLogic* GameLogic::Creat(MatchHooks hooks) {
  engine::Scene& scene = engine::Scene::Current();
  engine::GameObject* root = scene.Find("GameScene");
  if (!root) root = engine::GameObject::Create("GameScene");
  engine::GameObject* go = engine::GameObject::Create("GameLogic", &root->GetTransform());
  GameLogic* logic = go->AddComponent<GameLogic>();
  logic->match_->hooks = std::move(hooks);
  return logic;
}

const MainConfig& GameLogic::Main() const {
  static const MainConfig fallback;
  const MainConfig* main = match_->hooks.mainCfg;
  return main ? *main : fallback;
}

MapStruct* GameLogic::CurrentMap() const {
  MapConfig* maps = match_->hooks.mapConfig;
  return maps ? maps->GetCurrentMapStruct() : nullptr;
}

engine::GameObject* GameLogic::CreatGround() {
  if (engine::GameObject* old = GroundObj.Get()) engine::Destroy(old);
  GroundObj.Reset();
  MapStruct* map = CurrentMap();
  if (!map) {
    engine::Log::Error("GameLogic: no map to build the ground from");
    return nullptr;
  }
  engine::GameObject* ground = match_->Instantiate(map->path, &GetTransform());
  if (!ground) return nullptr;
  ScaleFloorToRadius(ground->GetTransform(), Main().StartRadius);
  GroundObj = ground;
  return ground;
}

void GameLogic::OnEnter() {
  factoryMgr = std::make_unique<FactoryMgr>(*match_);
  radius = Main().StartRadius;
  CrownObj = match_->Instantiate(CrownPath, &GetTransform());
  match_->CrownObj = CrownObj;
  CreatBeginPoint();
}

void GameLogic::CreatBeginPoint() {
  // Entry i - 1 lies at i times 36 degrees: entry 0 at 36, entry 9 at 360. With a start radius of
  // 50 the ring would have radius 48.
  const float r = Main().StartRadius - kBeginPointInset;
  // The player's point is drawn here rather than in CreatPlayer, because CreatBots has to skip the
  // same one.
  playerOrginIndex = engine::Random::Range(0, kBeginPoints);
  for (int i = 1; i <= kBeginPoints; ++i) {
    const float a = static_cast<float>(i) * kRingStep;
    orginPoss[static_cast<size_t>(i - 1)] =
        glm::vec3(r * engine::math::Cos(a), 0.0f, r * engine::math::Sin(a));
  }
}

SkiffPlayer* GameLogic::CreatPlayer() {
  if (!factoryMgr) return nullptr;
  SkiffPlayer* player = factoryMgr->CreatPlayer<SkiffPlayer>();
  if (!player) {
    engine::Log::Error("GameLogic: the player's skiff template made no SkiffPlayer");
    return nullptr;
  }
  engine::Transform& t = player->GetTransform();
  t.SetPosition(orginPoss[static_cast<size_t>(playerOrginIndex)]);
  const MatchHooks& hooks = match_->hooks;
  const int skin = hooks.SkiffCfg ? hooks.SkiffCfg->SkiffCurrentIndex() : 0;
  const int colour = hooks.UserCfg ? hooks.UserCfg->UserColorIndex() : 0;
  player->SetSkinMaterials(skin, colour);
  player->UserID = GetUserID();
  player->IsPlayer = true;
  if (hooks.UserCfg) hooks.UserCfg->UserID = player->UserID;
  t.LookAt(GetTransform().Position());
  player->SetPlayerTurnAngle();
  player->SpwnAirChilds(kStartEscorts);
  Player = player;
  return player;
}

SkiffAI* GameLogic::CreatBot() {
  if (!factoryMgr) return nullptr;
  SkiffAI* bot = factoryMgr->CreatBot<SkiffAI>();
  if (!bot) return nullptr;
  bot->GetTransform().SetPosition(orginPoss[static_cast<size_t>(engine::Random::Range(0, kBeginPoints))]);
  bot->UserID = GetUserID();
  bot->SpwnAirChilds(kStartEscorts);
  return bot;
}

void GameLogic::CreatBots() {
  if (!factoryMgr) return;
  const MatchHooks& hooks = match_->hooks;
  const SkiffAIConfig* ai = hooks.SkiffAICfg;
  // Both tables must have a row: the clamp below needs rows - 1 to be at least 0, and entry 0 is
  // the fallback for a bad index.
  if (!ai || ai->SkiffAIConfigStructs.empty() || ai->AiLevelIndexStructs.empty()) {
    engine::Log::Error("GameLogic: no bot table; the match has no bots");
    return;
  }
  const int rows = static_cast<int>(ai->AiLevelIndexStructs.size());
  const int entries = static_cast<int>(ai->SkiffAIConfigStructs.size());
  const int level = std::clamp(hooks.UserCfg ? hooks.UserCfg->Level() : 0, 0, rows - 1);
  const std::vector<int>& row = ai->AiLevelIndexStructs[static_cast<size_t>(level)].AiLevelIndex;
  int colour = hooks.UserCfg ? hooks.UserCfg->UserColorIndex() : 0;
  const int unlocked = hooks.SkiffCfg ? hooks.SkiffCfg->GetSkiffSkinLengh() : 1;
  const int skins = hooks.SkiffCfg ? static_cast<int>(hooks.SkiffCfg->SkiffConfigStructs.size()) : 1;

  // k counts bots and j ring points. They part at the player's point: with the player on 3, the
  // bot on 4 has k = 3, so the table row is read without a gap.
  int k = 0;
  for (int j = 0; j < kBeginPoints; ++j) {
    if (j == playerOrginIndex) continue;
    SkiffAI* bot = factoryMgr->CreatBot<SkiffAI>();
    if (!bot) {
      engine::Log::Error("GameLogic: the bot template made no SkiffAI");
      return;
    }
    bot->GetTransform().SetPosition(orginPoss[static_cast<size_t>(j)]);
    bot->UserID = GetUserID();

    // The authored table is trusted for its shape, but a short row or a bad index must
    // not read past it: such a bot takes entry 0 and the fault is logged.
    int idx = k < static_cast<int>(row.size()) ? row[static_cast<size_t>(k)] : -1;
    if (idx < 0 || idx >= entries) {
      engine::Log::Error("GameLogic: bot table row " + std::to_string(level) +
                         " has no valid entry for bot " + std::to_string(k));
      idx = 0;
    }
    bot->InitAICfg(ai->SkiffAIConfigStructs[static_cast<size_t>(idx)], idx);

    int s = engine::Random::Range(0, unlocked + 1);
    // The draw runs from 0 to unlocked inclusive, so a bot may wear the skin just past the
    // unlocked ones: with 3 unlocked of 8 it draws 0 to 3. With all 8 unlocked, a draw of 8
    // becomes 7.
    if (s >= skins) s = unlocked - 1;
    colour = colour + 1 >= UserConfig::kColorCount ? 0 : colour + 1;
    bot->SetSkinMaterials(std::max(0, s), colour);
    bot->SpwnAirChilds(kStartEscorts);
    ++k;
  }
}

void GameLogic::CreatSceneFood(int num) { StartRoutine(IECreatSceneFood(num)); }

engine::Routine GameLogic::IECreatSceneFood(int num) {
  // Read once, so a whole batch keeps the radius it began with, even if the arena changes during
  // the one-coin-per-frame spawning.
  const float rr = Main().currentRadius - kFoodInset;
  for (int i = 0; i < num; ++i) {
    co_await engine::EndOfFrame{};
    if (!factoryMgr) co_return;
    const glm::vec2 p = engine::Random::InsideUnitCircle() * rr;
    const glm::vec3 position(p.x, Main().foodY, p.y);
    FoodBase* food = factoryMgr->FoodFactory.SpawnObject(FactoryMgr::FoodPath, true);
    if (!food) co_return;
    // The trail stays off until the coin has been moved and its trail cleared, or the jump from
    // its last place could be drawn as a streak.
    food->SetTrailVisible(false);
    food->SetDefaultColor();
    engine::Transform& ft = food->GetTransform();
    ft.SetParent(&GetTransform(), true);
    ft.SetLocalScale(glm::vec3(1.0f));
    ft.SetPosition(GetTransform().TransformPoint(position));
    food->ClearTrail();
    food->SetTrailVisible(true);
    // Init is not used here: scattered food lies on the ground at once, with no landing flight.
    food->foodStatus = FoodBase::FoodStatus::OnGround;
  }
}

void GameLogic::CreatIngFoodLoopTimer() {
  MapStruct* map = CurrentMap();
  const int add = map ? map->AddFoodNum : 0;
  currentFoodnum = add;
  const float start = Main().StartRadius;
  // Food per unit of radius, so the target follows the arena's size: 100 food at a start radius of
  // 50 gives 2, hence 60 wanted at radius 30.
  foodRadio = start > 0.0f ? static_cast<float>(add) / start : 0.0f;
  StopFoodTimer();
  // The callback holds a Ref instead of a bare pointer, so a tick that comes after this object is
  // gone does nothing.
  engine::Ref<GameLogic> self(this);
  foodTimer_ = TimerCountDown::Timer::Start(
      kFoodPeriod, nullptr,
      [self] {
        if (GameLogic* g = self.Get()) g->OnLoopFoodComplete();
      },
      true, kFoodRepeats);
}

int GameLogic::LiveFoodCount() const {
  if (!factoryMgr) return 0;
  const auto& list = factoryMgr->FoodFactory.ActiveList;
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const auto& r) { return static_cast<bool>(r); }));
}

void GameLogic::OnLoopFoodComplete() {
  foodTimeCount += kFoodPeriod;
  // In steps of 2 seconds the count first passes 15 on the eighth call, at 16; from then on the
  // target is 50 whatever the radius.
  const int wanted = foodTimeCount >= kLateFoodAfter
                         ? kLateFoodTarget
                         : static_cast<int>(std::floor(foodRadio * Main().currentRadius));
  const int live = LiveFoodCount();
  if (wanted > live) CreatSceneFood(wanted - live);
}

void GameLogic::OnFiexdUpdate() {
  if (factoryMgr) factoryMgr->FixedUpdateLive();
}

void GameLogic::StopFoodTimer() {
  if (foodTimer_) TimerCountDown::Timer::UnResgistar(foodTimer_);
  foodTimer_.reset();
}

void GameLogic::OnExit() {
  // Spawning stops first, so that neither the timer nor a waiting routine adds food to a factory
  // being cleared.
  StopFoodTimer();
  StopAllRoutines();
  if (factoryMgr) {
    factoryMgr->ClearAll();
    factoryMgr.reset();
  }
  if (engine::GameObject* crown = CrownObj.Get()) engine::Destroy(crown);
  CrownObj.Reset();
  match_->CrownObj.Reset();
  if (engine::GameObject* ground = GroundObj.Get()) engine::Destroy(ground);
  GroundObj.Reset();
  Player.Reset();
  orginPoss.fill(glm::vec3(0.0f));
}

void GameLogic::OnDestroy() {
  // A world dropped without OnExit still takes its match with it.
  if (factoryMgr) OnExit();
  // The loop timer can be started without a factory, so it is stopped here in either case; after
  // OnExit this does nothing.
  StopFoodTimer();
}
