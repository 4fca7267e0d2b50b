// The match world through the shell's status flow on the real loop: set-up in the hall,
// bots and food at the start of play, periodic food, tear-down, and whole matches of ten
// skiffs run headless to their end by the clock, by the player's death and by the last
// skiff standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/object/Scene.h"
#include "engine/render/TextMesh.h"
#include "game/match/FoodBase.h"
#include "game/match/UIRadar.h"
#include "tests/game/match/GameLogicFixture.h"
#include "tests/support/LogCapture.h"

namespace test {
namespace {

struct GameLogicTest : GameLogicFixture {};

TEST_F(GameLogicTest, HallBuildsTheWorldWithThePlayerOnShow) {
  cfg.user.SetUserColorIndex(4);
  Switch(GameStatus::Hall);
  GameLogic* w = World();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetGameObject().Name(), "GameLogic");
  ASSERT_NE(w->GetTransform().Parent(), nullptr);
  EXPECT_EQ(w->GetTransform().Parent()->GetGameObject().Name(), "GameScene");
  EXPECT_EQ(w->radius, cfg.main.StartRadius);
  ASSERT_TRUE(w->GroundObj);
  EXPECT_EQ(w->GroundObj->GetTransform().LocalScale(),
            glm::vec3(1, cfg.main.StartRadius, cfg.main.StartRadius));
  EXPECT_TRUE(w->CrownObj);

  const float r = cfg.main.StartRadius - 2.0f;
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(i + 1) * 0.62831855f;
    EXPECT_NEAR(
        glm::distance(w->orginPoss[static_cast<size_t>(i)], glm::vec3(r * std::cos(a), 0, r * std::sin(a))),
        0, 1e-4f);
  }

  SkiffPlayer* p = Player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetTransform().Position(), w->orginPoss[static_cast<size_t>(w->playerOrginIndex)]);
  EXPECT_EQ(p->UserID, 1);
  EXPECT_EQ(cfg.user.UserID, 1);
  EXPECT_TRUE(p->IsPlayer);
  EXPECT_EQ(p->MaterialIndex, 4);
  EXPECT_EQ(p->childAirPlaneCount(), 4);
  EXPECT_EQ(p->status, SkiffStatus::Ready);
  const glm::vec3 toCentre = glm::normalize(-p->GetTransform().Position());
  EXPECT_NEAR(glm::dot(p->GetTransform().Forward(), toCentre), 1.0f, 1e-4f);
  EXPECT_NEAR(p->playerTurn->Angle, p->GetTransform().EulerAngles().y, 1e-4f);
  EXPECT_EQ(Factory().skiffPoolList.size(), 1u);

  Frames(30);  // on show: it does not move
  EXPECT_EQ(p->GetTransform().Position(), w->orginPoss[static_cast<size_t>(w->playerOrginIndex)]);
}

TEST_F(GameLogicTest, PlayAddsNineBotsInBeginPointOrder) {
  cfg.user.SetUserColorIndex(7);
  cfg.user.SetLevel(4);
  cfg.map.GetCurrentMapStruct()->FoodNum = 0;
  Switch(GameStatus::Hall);
  Switch(GameStatus::Play);
  GameLogic* w = World();
  std::vector<SkiffAI*> bots = Bots();
  ASSERT_EQ(bots.size(), 9u);
  const std::vector<int>& row = cfg.ai.AiLevelIndexStructs[4].AiLevelIndex;
  const int unlocked = cfg.skiff.GetSkiffSkinLengh();
  const int colours[] = {8, 9, 0, 1, 2, 3, 4, 5, 6};
  size_t k = 0;
  for (int j = 0; j < 10; ++j) {
    if (j == w->playerOrginIndex) continue;
    SCOPED_TRACE(j);
    SkiffAI* bot = bots[k];
    EXPECT_EQ(bot->GetTransform().Position(), w->orginPoss[static_cast<size_t>(j)]);
    EXPECT_EQ(bot->UserID, static_cast<int>(k) + 2);
    EXPECT_EQ(bot->AILevelIndex, row[k]);
    EXPECT_EQ(bot->AICfg.LeveKey, cfg.ai.SkiffAIConfigStructs[static_cast<size_t>(row[k])].LeveKey);
    EXPECT_EQ(bot->MaterialIndex, colours[k]);
    EXPECT_GE(bot->SkinIndex, 0);
    EXPECT_LE(bot->SkinIndex, unlocked);
    EXPECT_EQ(bot->childAirPlaneCount(), 4);
    ++k;
  }
  EXPECT_EQ(Player()->status, SkiffStatus::Alive);
  EXPECT_EQ(Player()->UserName, cfg.user.UserName());
  EXPECT_EQ(Player()->texNickName->text, cfg.user.UserName());
  Frames(1);
  for (SkiffAI* bot : bots) EXPECT_EQ(bot->AIState(), SkiffAIState::Idle);
  // Nine markers: one per bot, none for the player.
  int markers = 0;
  for (engine::GameObject* root : engine::Scene::Current().Roots()) {
    markers += static_cast<int>(root->GetComponentsInChildren<UIRadar>(true).size());
  }
  EXPECT_EQ(markers, 9);
}

TEST_F(GameLogicTest, BotSkinsComeFromTheUnlockedOnes) {
  cfg.skiff.SkiffConfigStructs[0].airSkinCfg.SetIsUnLock(true);
  ASSERT_EQ(cfg.skiff.GetSkiffSkinLengh(), 1);
  Switch(GameStatus::Hall);
  int seen[2] = {0, 0};
  for (int round = 0; round < 4; ++round) World()->CreatBots();
  for (SkiffAI* bot : Bots()) {
    ASSERT_TRUE(bot->SkinIndex == 0 || bot->SkinIndex == 1) << bot->SkinIndex;
    ++seen[bot->SkinIndex];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);  // index 1 exists, so it is drawn too
}

TEST_F(GameLogicTest, AShortBotTableRowFallsBackToTheFirstEntryWithAnError) {
  LogCapture log;
  cfg.ai.AiLevelIndexStructs[0].AiLevelIndex = {1, 99};  // two bots listed, the second out of range
  Switch(GameStatus::Hall);
  World()->CreatBots();
  std::vector<SkiffAI*> bots = Bots();
  ASSERT_EQ(bots.size(), 9u);
  EXPECT_EQ(bots[0]->AILevelIndex, 1);
  for (size_t k = 1; k < bots.size(); ++k) EXPECT_EQ(bots[k]->AILevelIndex, 0) << k;
  EXPECT_EQ(log.Matching("bot table row 0", engine::LogSeverity::Error).size(), 8u);
}

TEST_F(GameLogicTest, InitialFoodAppearsOneItemPerFrame) {
  cfg.map.GetCurrentMapStruct()->FoodNum = 6;
  Switch(GameStatus::Hall);
  Switch(GameStatus::Play);
  EXPECT_EQ(World()->LiveFoodCount(), 0);
  for (int f = 1; f <= 8; ++f) {
    Frames(1);
    EXPECT_EQ(World()->LiveFoodCount(), std::min(f, 6)) << f;
  }
  const float rr = cfg.main.currentRadius - 5.0f;
  for (auto& ref : Factory().FoodFactory.ActiveList) {
    FoodBase* food = ref.Get();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->foodStatus, FoodBase::FoodStatus::OnGround);
    glm::vec3 p = food->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.y, cfg.main.foodY);
    EXPECT_LE(std::hypot(p.x, p.z), rr + 1e-3f);
    EXPECT_EQ(food->GetTransform().Parent(), &World()->GetTransform());
  }
}

TEST_F(GameLogicTest, PeriodicFoodTopsUpWithTheArenaAndNeverRemoves) {
  cfg.map.GetCurrentMapStruct()->AddFoodNum = 40;
  cfg.main.StartRadius = 50.0f;
  Switch(GameStatus::Hall);
  cfg.main.currentRadius = 40.0f;
  World()->CreatIngFoodLoopTimer();
  Frames(100 + 40);  // the first call at 2 s, then one item per frame
  EXPECT_EQ(World()->LiveFoodCount(), 32);
  Frames(6 * 100);  // through 14 s
  EXPECT_EQ(World()->LiveFoodCount(), 32);
  Frames(100 + 30);  // the call at 16 s aims for 50
  EXPECT_EQ(World()->LiveFoodCount(), 50);
  World()->CreatSceneFood(10);
  Frames(20 + 200);
  EXPECT_EQ(World()->LiveFoodCount(), 60);
}

TEST_F(GameLogicTest, OverTearsTheWorldDownAndTheHallBuildsAFreshOne) {
  cfg.map.GetCurrentMapStruct()->FoodNum = 5;
  Switch(GameStatus::Hall);
  Switch(GameStatus::Play);
  Frames(10);
  engine::Ref<GameLogic> first(World());
  std::vector<engine::Ref<SkiffBase>> skiffs = Factory().skiffPoolList;
  engine::Ref<engine::GameObject> crown = World()->CrownObj, ground = World()->GroundObj;
  Switch(GameStatus::OverLoading);
  Switch(GameStatus::Over);
  EXPECT_EQ(status, GameStatus::Hall);
  EXPECT_EQ(published, (std::vector<GameStatus>{GameStatus::Hall, GameStatus::Play, GameStatus::OverLoading,
                                                GameStatus::Over, GameStatus::Hall}));
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_FALSE(crown);
  EXPECT_FALSE(ground);
  for (auto& s : skiffs) EXPECT_FALSE(s);
  ASSERT_NE(World(), nullptr);
  EXPECT_EQ(World()->LiveFoodCount(), 0);
  EXPECT_EQ(Factory().skiffPoolList.size(), 1u);
  EXPECT_EQ(Player()->UserID, 1);
}

// ---- whole matches ----

struct WholeMatchTest : GameLogicFixture {
  void SetUp() override {
    GameLogicFixture::SetUp();
    engine::Random::InitState(20261223);
    Switch(GameStatus::Hall);
    Switch(GameStatus::Guid);
    Frames(10);
    Switch(GameStatus::Play);
  }
  int AliveBots() const {
    int n = 0;
    for (SkiffAI* b : Bots()) n += b->GetGameObject().ActiveSelf();
    return n;
  }
};

TEST_F(WholeMatchTest, EndsWhenTheClockRunsOut) {
  // A lead already marked as targeted is never aimed at again: the player cannot be shot
  // down, so only the clock or the bots can end this match.
  Player()->shootedStatus = ShootedStatus::Deading;
  clock->length = 90.0f;
  const int frames = RunUntil(GameStatus::OverLoading, 90 * 50 + 10);
  EXPECT_EQ(status, GameStatus::OverLoading);
  EXPECT_GT(AliveBots(), 1) << "ended by the last skiff, not the clock";
  EXPECT_NEAR(frames, 90 * 50, 2);
  EXPECT_EQ(cfg.main.currentTime, 90);
  // After the end the bots no longer decide, the markers are gone, the world still stands.
  Frames(50);
  for (SkiffAI* b : Bots()) EXPECT_EQ(b->skiffRadar, nullptr);
}

TEST_F(WholeMatchTest, EndsWhenThePlayerIsShotDown) {
  Frames(5 * 50);
  SkiffPlayer* p = Player();
  ASSERT_TRUE(p->GetGameObject().ActiveSelf());
  // Strip the swarm, then one bullet for the bare lead from the nearest bot.
  while (p->childAirPlaneCount() > 0) p->skiffChildrenList.back()->OnBeDestroy(nullptr, "");
  SkiffAI* shooter = Bots().front();
  shooter->ShotBullet(p->OnGetTransform(), shooter->GetTransform().Position());
  const int frames = RunUntil(GameStatus::OverLoading, 20 * 50);
  EXPECT_EQ(status, GameStatus::OverLoading);
  EXPECT_LT(frames, 20 * 50);
  EXPECT_FALSE(p->GetGameObject().ActiveSelf());
  EXPECT_EQ(Count(AudioConst::PlayerDead), 1);
  EXPECT_LT(cfg.main.currentTime, 90);
}

TEST_F(WholeMatchTest, EndsWhenOneSkiffIsLeft) {
  // The bots go down one by one to the player's bullets; the ninth ends the match.
  SkiffPlayer* p = Player();
  std::vector<SkiffAI*> bots = Bots();
  for (size_t i = 0; i < bots.size(); ++i) {
    SkiffAI* bot = bots[i];
    while (bot->childAirPlaneCount() > 0) bot->skiffChildrenList.back()->OnBeDestroy(p, p->UserName);
    bot->shootedStatus = ShootedStatus::Alive;
    p->ShotBullet(bot->OnGetTransform(), bot->GetTransform().Position() + glm::vec3(0, 0, 1));
    for (int f = 0; f < 100 && bot->GetGameObject().ActiveSelf(); ++f) Frames(1);
    ASSERT_FALSE(bot->GetGameObject().ActiveSelf()) << i;
    EXPECT_EQ(status, i + 1 < bots.size() ? GameStatus::Play : GameStatus::OverLoading) << i;
  }
  EXPECT_EQ(Factory().deadBotCount, 9);
  EXPECT_EQ(p->KillNum, 9);
  EXPECT_EQ(Count(AudioConst::AIDead), 9);
}

}  // namespace
}  // namespace test
