// Food flights, eating and removal at the arena edge.
#include "game/match/SkiffChild.h"
#include "game/shell/AudioConst.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using Food = MatchFixture;
using FoodStatus = FoodBase::FoodStatus;

// Trigger contacts report "stay" from their second step: a food is taken one step after it
// is first touched.
constexpr int kTouchFrames = 2;

FoodBase* Lying(FactoryMgr& f, glm::vec3 p) {
  FoodBase* food = f.FoodFactory.SpawnObject(FactoryMgr::FoodPath, p);
  food->GetTransform().SetLocalScale(glm::vec3(1));
  food->foodStatus = FoodStatus::OnGround;
  return food;
}

bool Live(FactoryMgr& f, FoodBase* food) {
  for (auto& r : f.FoodFactory.ActiveList)
    if (r.Get() == food) return true;
  return false;
}

TEST_F(Food, TwoSkiffsOnOneFoodMakeOneEscort) {
  SkiffBase* player = MakeSkiff({0, 0, 0}, 0, 0, 0, true);
  SkiffBase* bot = MakeSkiff({2, 0, 0}, 0, 0, 1);
  FoodBase* food = Lying(*factory, {1, 0, 0});  // inside both food triggers
  Frames(kTouchFrames);
  EXPECT_EQ(food->foodStatus, FoodStatus::OnEating);
  EXPECT_EQ(food->target.Get(), player);  // the first contact takes it
  Frames(30);                             // about 0.4 s from touch to escort
  EXPECT_EQ(player->childAirPlaneCount() + bot->childAirPlaneCount(), 1);
  EXPECT_EQ(player->childAirPlaneCount(), 1);
  EXPECT_FALSE(Live(*factory, food));
  EXPECT_EQ(haptics, 1);
  EXPECT_EQ(Count(AudioConst::EatFood), 1);
}

TEST_F(Food, ABotEatsSilently) {
  SkiffBase* bot = MakeSkiff({0, 0, 0}, 0, 0);
  Lying(*factory, {0.5f, 0, 0});
  Frames(30);
  EXPECT_EQ(bot->childAirPlaneCount(), 1);
  EXPECT_EQ(haptics, 0);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(Food, EatingTakesAboutFourTenthsOfASecond) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
  FoodBase* food = Lying(*factory, {1, 0, 0});
  Frames(kTouchFrames);  // taken
  ASSERT_EQ(food->foodStatus, FoodStatus::OnEating);
  Frames(19);
  EXPECT_EQ(s->childAirPlaneCount(), 0);
  app.Frame();  // progress reaches 0.8 on the 20th step
  EXPECT_EQ(s->childAirPlaneCount(), 1);
}

TEST_F(Food, FoodWhoseEaterVanishesGivesNoEscort) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
  FoodBase* food = Lying(*factory, {1, 0, 0});
  Frames(kTouchFrames);
  ASSERT_EQ(food->foodStatus, FoodStatus::OnEating);
  s->GetGameObject().SetActive(false);
  app.Frame();
  EXPECT_FALSE(Live(*factory, food));
  EXPECT_EQ(s->childAirPlaneCount(), 0);
}

TEST_F(Food, LandingFollowsTheCurvesAndEndsOnTheGround) {
  FoodBase* food = factory->CreatFood({0, 2, 0}, {3, cfg.main.foodY, 4});
  Frames(10);
  EXPECT_EQ(food->foodStatus, FoodStatus::OnGrounding);
  EXPECT_NEAR(food->GetTransform().Position().y, cfg.skiff.FoodCurve.Evaluate(food->timerLerp), 1e-5f);
  EXPECT_NEAR(food->GetTransform().LocalScale().x, cfg.skiff.FoodOnGroundScaleCurve.Evaluate(food->timerLerp),
              1e-5f);
  Frames(23);  // 33 steps: progress 1.188
  EXPECT_EQ(food->foodStatus, FoodStatus::OnGrounding);
  app.Frame();  // the 34th step passes 1.2: about 0.68 s in all
  EXPECT_EQ(food->foodStatus, FoodStatus::OnGround);
  EXPECT_NEAR(food->GetTransform().Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(food->GetTransform().Position().z, 4.0f, 1e-5f);
}

TEST_F(Food, FoodAtOrBeyondTheArenaEdgeIsRemoved) {
  cfg.main.currentRadius = 10;
  FoodBase* edge = Lying(*factory, {6, 0, 8});  // exactly 10 from the origin
  FoodBase* inside = Lying(*factory, {5.9f, 0, 8});
  FoodBase* shrinkVictim = Lying(*factory, {0, 0, 8});
  app.Frame();
  EXPECT_FALSE(Live(*factory, edge));
  EXPECT_FALSE(edge->GetGameObject().ActiveSelf());
  EXPECT_TRUE(Live(*factory, inside));
  cfg.main.currentRadius = 7.5f;  // the arena shrinks past lying food
  app.Frame();
  EXPECT_FALSE(Live(*factory, inside));
  EXPECT_FALSE(Live(*factory, shrinkVictim));
}

// A sensor remembers which food a coin's collider carries: the memory must not outlive the
// food, nor hide one that came after it.
TEST_F(Food, ASensorFindsTheFoodACoinCarriesNow) {
  SkiffBase* bot = MakeSkiff({0, 0, 0}, 0, 0);
  FoodBase* first = Lying(*factory, {0.5f, 0, 0});
  first->foodStatus = FoodStatus::OnEated;  // stays in the sensor untaken, still looked up
  engine::GameObject& coin = first->GetGameObject();
  Frames(3);
  EXPECT_EQ(first->foodStatus, FoodStatus::OnEated);
  coin.GetTransform().SetPosition({20, 0, 0});  // out of reach while its food goes
  Frames(2);
  engine::Destroy(first);
  app.Frame();
  FoodBase* second = coin.AddComponent<FoodBase>();
  second->foodStatus = FoodStatus::OnGround;
  coin.GetTransform().SetPosition({0.5f, 0, 0});
  Frames(kTouchFrames);
  EXPECT_EQ(second->foodStatus, FoodStatus::OnEating);
  EXPECT_EQ(second->target.Get(), bot);
}

TEST_F(Food, AReusedFoodStartsAFreshFlight) {
  FoodBase* food = Lying(*factory, {1, 0, 1});
  food->OnEated(nullptr);
  app.Frame();  // no eater: back in the pool
  FoodBase* again = factory->CreatFood({0, 1, 0}, {2, 0, 2});
  EXPECT_EQ(again, food);
  EXPECT_EQ(again->foodStatus, FoodStatus::OnGrounding);
  EXPECT_EQ(again->timerLerp, 0.0f);
  EXPECT_EQ(again->OnGroundPos, glm::vec3(2, 0, 2));
}

}  // namespace
}  // namespace test
