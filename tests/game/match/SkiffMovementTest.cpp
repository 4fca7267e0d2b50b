// Lead craft motion and formation through the real loop.
#include <cmath>

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/match/SkiffChild.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using Movement = MatchFixture;

// Where escort i rests once the swarm has caught up, without wobble.
glm::vec3 Rest(const SkiffBase& s, int i) {
  return s.SlotWorldPosition(i) + s.GetTransform().Forward() * s.forwardDistance;
}

TEST_F(Movement, SlotsFormRingsOfGrowingSizeInnermostFirst) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
  ASSERT_EQ(s->trianglePointList.size(), 1128u);
  // Ring k (radius 0.1 + 0.25 k) holds k slots; jitter is at most 0.5 sideways, 0.8 deep, 0.2 up.
  size_t index = 0;
  for (int k = 1; k <= 47; ++k) {
    const float rad = 0.1f + 0.25f * static_cast<float>(k);
    for (int j = 1; j <= k; ++j, ++index) {
      const float a = 2.0f * engine::math::kPi / static_cast<float>(k) * static_cast<float>(j);
      const glm::vec3 d = s->trianglePointList[index] - glm::vec3(std::cos(a) * rad, 0, std::sin(a) * rad);
      EXPECT_LE(std::abs(d.x), 0.5f + 1e-4f);
      EXPECT_LE(std::abs(d.z), 0.8f + 1e-4f);
      EXPECT_LE(std::abs(d.y), 0.2f + 1e-4f);
    }
  }
  // Every skiff draws its own jitter.
  SkiffBase* other = MakeSkiff({20, 0, 0}, 0, 0);
  EXPECT_NE(s->trianglePointList[5], other->trianglePointList[5]);
}

TEST_F(Movement, EscortsSettleOnTheirSlotsAndCloseUpWhenOneIsLost) {
  Hooks().Status = GameStatus::Hall;
  SkiffBase* s = MakeSkiff({0, 0, 0}, 30, 5);
  s->densityFatorX = s->densityFatorY = 0;
  Frames(40);
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(glm::distance(s->skiffChildrenList[i]->GetTransform().Position(), Rest(*s, i)), 1e-3f) << i;
  }
  // Losing the middle escort moves the two behind it up one slot each.
  SkiffChild* middle = s->skiffChildrenList[2];
  SkiffChild* last = s->skiffChildrenList[4];
  middle->OnBeDestroy(nullptr, "");
  ASSERT_EQ(s->childAirPlaneCount(), 4);
  EXPECT_EQ(s->Score(), 4);
  EXPECT_EQ(s->skiffChildrenList[3], last);
  Frames(40);
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(glm::distance(s->skiffChildrenList[i]->GetTransform().Position(), Rest(*s, i)), 1e-3f) << i;
  }
}

TEST_F(Movement, HallSkiffStaysWhileItsEscortsBob) {
  Hooks().Status = GameStatus::Hall;
  SkiffBase* s = MakeSkiff({3, 0, 4}, 0, 3);
  s->cfg.moveStructs.speed = 10;
  float lo = 1e9f, hi = -1e9f;
  for (int f = 0; f < 400; ++f) {  // 8 s: more than a full period of the bob
    app.Frame();
    const float y = s->skiffChildrenList[0]->GetTransform().Position().y - Rest(*s, 0).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  EXPECT_EQ(s->GetTransform().Position(), glm::vec3(3, 0, 4));
  EXPECT_NEAR(hi, 0.5f, 0.05f);
  EXPECT_NEAR(lo, -0.5f, 0.05f);
}

TEST_F(Movement, InPlayEachEscortBobsAndSurgesOnItsOwnPhase) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 45, 30);
  s->densityFatorX = 0;
  s->densityFatorZ = 0.3f;
  s->childSpeed = 50;  // one step covers the whole way, so each escort sits on its target
  app.Frame();
  const float t = engine::Time::GameTime();
  const glm::vec3 fwd = s->GetTransform().Forward();
  for (int i = 0; i < 30; ++i) {
    const float w = std::sin(t + 0.1f * static_cast<float>(i));
    const glm::vec3 want = Rest(*s, i) + glm::vec3(0, 1, 0) * w * 0.5f - fwd * w * 0.3f;
    EXPECT_LT(glm::distance(s->skiffChildrenList[i]->GetTransform().Position(), want), 1e-4f) << i;
  }
}

TEST_F(Movement, AliveSkiffFliesStraightOnItsFlatHeading) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 90, 0);
  s->status = SkiffStatus::Alive;
  s->cfg.moveStructs.speed = 5;
  Frames(10);  // 0.2 s at 5 units per second
  EXPECT_NEAR(s->GetTransform().Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(s->GetTransform().Position().z, 0.0f, 1e-4f);
  // No motion once the match is ending.
  Hooks().Status = GameStatus::OverLoading;
  Frames(5);
  EXPECT_NEAR(s->GetTransform().Position().x, 1.0f, 1e-4f);
}

struct ChaseCase {
  float ahead;    // distance of the other skiff
  float bearing;  // degrees off this skiff's nose
  bool chases;
};

TEST_F(Movement, ChasesOnlyASkiffInTheBandAhead) {
  const ChaseCase cases[] = {
      {3.9f, 0, false},  {4.5f, 0, true},   {9.9f, 19, true},   {9.9f, -19, true},
      {9.9f, 21, false}, {10.1f, 0, false}, {6.0f, 180, false},
  };
  for (const ChaseCase& c : cases) {
    SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
    const float a = c.bearing * engine::math::kDeg2Rad;
    SkiffBase* other = MakeSkiff({std::sin(a) * c.ahead, 0, std::cos(a) * c.ahead}, 0, 0);
    s->cfg.moveStructs.speed = 4;
    s->cfg.moveStructs.chaseSpeed = 14;
    s->UpdateSpeed();
    EXPECT_EQ(s->ChaseAir.Get() == other, c.chases) << c.ahead << " " << c.bearing;
    EXPECT_FLOAT_EQ(s->speed, c.chases ? 5.0f : 4.0f) << c.ahead << " " << c.bearing;
    s->GetGameObject().SetActive(false);
    other->GetGameObject().SetActive(false);
  }
}

TEST_F(Movement, ChaseHoldsWhileInTheBandAndDropsOutsideIt) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
  SkiffBase* other = MakeSkiff({0, 0, 8}, 0, 0);
  s->cfg.moveStructs.speed = 4;
  s->cfg.moveStructs.chaseSpeed = 14;
  s->UpdateSpeed();
  ASSERT_EQ(s->ChaseAir.Get(), other);
  other->GetTransform().SetPosition({7, 0, 2});  // far off the nose, still in the band
  s->UpdateSpeed();
  EXPECT_EQ(s->ChaseAir.Get(), other);
  EXPECT_FLOAT_EQ(s->speed, 5.0f + 0.1f * (14.0f - 5.0f));
  other->GetTransform().SetPosition({0, 0, 12});  // out of the band: dropped, speed kept this step
  const float before = s->speed;
  s->UpdateSpeed();
  EXPECT_FALSE(s->ChaseAir);
  EXPECT_FLOAT_EQ(s->speed, before);
  s->UpdateSpeed();
  EXPECT_FLOAT_EQ(s->speed, 4.0f);
  // A chased skiff that is switched off is let go.
  other->GetTransform().SetPosition({0, 0, 8});
  s->UpdateSpeed();
  ASSERT_TRUE(s->ChaseAir);
  other->GetGameObject().SetActive(false);
  s->UpdateSpeed();
  EXPECT_FALSE(s->ChaseAir);
}

TEST_F(Movement, LeadBeyondTheArenaIsPutOnItsEdge) {
  cfg.main.currentRadius = 20;
  SkiffBase* s = MakeSkiff({30, 0, 40}, 0, 2);
  app.Frame();
  EXPECT_NEAR(glm::length(s->GetTransform().Position()), 20.0f, 1e-4f);
  EXPECT_NEAR(s->GetTransform().Position().x / s->GetTransform().Position().z, 0.75f, 1e-5f);
  cfg.main.currentRadius = 15;  // the arena shrinks under it
  app.Frame();
  EXPECT_NEAR(glm::length(s->GetTransform().Position()), 15.0f, 1e-4f);
}

TEST_F(Movement, AnEscortPlacedFromOutsideFollowsOnFromWhereItWasPut) {
  Hooks().Status = GameStatus::Hall;
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
  s->densityFatorX = s->densityFatorY = 0;
  s->SpwnAirChilds(9);  // two groups of four and one more
  Frames(40);
  const float follow = std::min(1.0f, engine::Time::FixedDeltaTime() * s->childSpeed);
  for (int i : {1, 8}) {
    engine::Transform& t = s->skiffChildrenList[static_cast<size_t>(i)]->GetTransform();
    const glm::vec3 put(10.0f + static_cast<float>(i), 0.0f, -6.0f);
    t.SetPosition(put);
    app.Frame();
    EXPECT_LT(glm::distance(t.Position(), put + (Rest(*s, i) - put) * follow), 1e-4f) << i;
  }
}

TEST_F(Movement, NothingMovesOnceTheMatchIsOver) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 2);
  app.Frame();
  const glm::vec3 escort = s->skiffChildrenList[0]->GetTransform().Position();
  Hooks().Status = GameStatus::Over;
  s->GetTransform().SetPosition({5, 0, 0});
  Frames(5);
  EXPECT_EQ(s->skiffChildrenList[0]->GetTransform().Position(), escort);
}

}  // namespace
}  // namespace test
