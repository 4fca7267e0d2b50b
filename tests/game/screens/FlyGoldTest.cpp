// The coin fly-in on its own: batch sizes, the staggered flight times, the hand-over
// between legs in one frame, release to the pool and a missing coin template.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/Templates.h"
#include "engine/time/Time.h"
#include "game/screens/FlyGold.h"
#include "tests/game/screens/HallTestSupport.h"

namespace hallscreens {
namespace {

struct FlyGoldTest : HallScreenTest {
  FlyGold* fly = nullptr;
  void SetUp() override {
    Boot();
    fly = FlyGold::Ensure(nullptr);
    ASSERT_NE(fly, nullptr);
  }
  static FlyGold::TFData* Leg(FlyGold::TFGroup& g, int i) {
    return static_cast<FlyGold::TFData*>(static_cast<TransformState*>(g.m_SM.Find(i))->data.get());
  }
};

TEST_F(FlyGoldTest, BatchesOfNothingAddNothingAndLaterCoinsFlyLonger) {
  FlyGold::Play({100, 100}, {600, 1200}, 0, FlyGold::ItemType::jin_gold, false);
  FlyGold::Play({100, 100}, {600, 1200}, -3, FlyGold::ItemType::jin_gold, false);
  EXPECT_TRUE(fly->items.empty());
  FlyGold::Play({100, 100}, {600, 1200}, 15, FlyGold::ItemType::jin_gold, false);
  ASSERT_EQ(fly->items.size(), 15u);
  EXPECT_FLOAT_EQ(Leg(*fly->items[0], 1)->time, fly->time1);
  EXPECT_FLOAT_EQ(Leg(*fly->items[14], 1)->time, fly->time1 + 14.0f / 15.0f);
  for (auto& g : fly->items) {
    EXPECT_EQ(Leg(*g, 0)->endPos, Leg(*g, 1)->beginPos);
    EXPECT_FLOAT_EQ(g->coin->GetTransform().LocalScale().x, 7.5f);
  }
  // Two batches keep separate sequences; all land and go back to the pool.
  FlyGold::Play({100, 100}, {600, 1200}, 2, FlyGold::ItemType::jin_gold, false);
  EXPECT_EQ(fly->items.size(), 17u);
  Seconds(fly->time + fly->time1 + 1.0f + 0.1f);
  EXPECT_TRUE(fly->items.empty());
  ASSERT_NE(fly->pool.Find(FlyGold::ItemType::jin_gold), nullptr);
  EXPECT_EQ(fly->pool.Find(FlyGold::ItemType::jin_gold)->Count(), 17u);
}

TEST_F(FlyGoldTest, ALegEndsOnItsTargetAndTheNextStartsInTheSameFrame) {
  FlyGold::Play({100, 100}, {600, 1200}, 1, FlyGold::ItemType::jin_gold, true);
  FlyGold::TFGroup& g = *fly->items[0];
  const glm::vec3 scatter = Leg(g, 0)->endPos;
  while (g.cur == 0) app.Frame();
  // The frame that used up the scatter leg put the coin on its end and entered the flight.
  EXPECT_LT(glm::distance(g.coin->GetTransform().Position(), scatter), 1e-3f);
  EXPECT_FLOAT_EQ(Leg(g, 1)->startTime, static_cast<float>(engine::Time::GameTime()));
  while (!g.IsOver) app.Frame();
  EXPECT_LT(glm::distance(g.coin->GetTransform().Position(), Leg(g, 1)->endPos), 1e-3f);
  engine::GameObject* coin = g.coin.Get();
  app.Frame();
  EXPECT_TRUE(fly->items.empty());
  EXPECT_FALSE(coin->ActiveSelf());
}

TEST_F(FlyGoldTest, AMissingCoinTemplateIsLoggedAndStopsTheBatch) {
  fly->path = {"Game/NoSuchCoin"};
  FlyGold::Play({100, 100}, {600, 1200}, 3, FlyGold::ItemType::jin_gold, false);
  EXPECT_TRUE(fly->items.empty());
  EXPECT_EQ(Logged("FlyGold no type:jin_gold"), 1u);
  EXPECT_EQ(Logged("No FlyGold:jin_gold"), 1u);
}

}  // namespace
}  // namespace hallscreens
