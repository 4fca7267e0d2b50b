// Transforms fed by a PoseFeed: reads catch up with the feed (children's matrices too),
// writes from outside go back to it, reparenting into and out of a fed subtree, detaching,
// and colliders moved by the feed without their transform.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/App.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/ArrayFeed.h"

using engine::GameObject;
using engine::Transform;

namespace {

using test::ArrayFeed;

// The bound is on the distance, so it covers the three axes together. On failure only a is
// printed; the expected value has to be read from the call.
void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  EXPECT_LT(glm::distance(a, b), 1e-5f) << what << ": " << a.x << " " << a.y << " " << a.z;
}

struct PoseFeedFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  ArrayFeed feed;
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->GetTransform();
  }
};

// The fed transform has no parent, so its local and world poses are the same, and the offsets
// below are turned only by the fed rotation.
TEST_F(PoseFeedFixture, ReadsCatchUpOnceAStepAndChildMatricesFollow) {
  Transform& fed = Make("fed");
  fed.SetLocalPosition({1, 2, 3});
  Transform& child = Make("child", &fed);
  child.SetLocalPosition({0, 0, 1});
  Transform& grandchild = Make("grandchild", &child);
  grandchild.SetLocalPosition({0, 1, 0});
  fed.SetPoseFeed(&feed, 2);
  ExpectNear(feed.entries[2].p, {1, 2, 3}, "attaching hands the pose over");
  // Nothing is turned yet, so the offsets simply add up: (1, 2, 3) + (0, 0, 1) + (0, 1, 0).
  ExpectNear(grandchild.Position(), {1, 3, 4}, "before a step");

  const glm::quat yaw = engine::math::AngleAxis(90.0f, glm::vec3(0, 1, 0));
  glm::vec3 before(1, 2, 3);
  for (int step = 1; step <= 3; ++step) {
    const glm::vec3 p(static_cast<float>(step) * 5.0f, 0, 0);
    feed.Set(2, p, yaw);
    // A pose that is set stays unseen until Step(). In the second round this still reads (5, 0, 0)
    // while (10, 0, 0) is waiting.
    ExpectNear(fed.Position(), before, "until the step is done");
    before = p;
    feed.Step();
    const int reads = feed.reads;
    // The deepest matrix is read first: nothing on the way up was read since the step.
    ExpectNear(grandchild.Position(), p + glm::vec3(1, 1, 0), "grandchild");
    // Yaw 90 takes +z to +x. The child's own offset and the point add up to (0, 0, 2), which lands
    // at (2, 0, 0) from p; the grandchild's offset along y is left as it is.
    ExpectNear(child.TransformPoint({0, 0, 1}), p + glm::vec3(2, 0, 0), "child");
    ExpectNear(fed.Position(), p, "fed");
    EXPECT_EQ(fed.LocalRotation(), yaw);
    // The grandchild's read made the one copy; the reads after it must find nothing newer to
    // fetch.
    EXPECT_EQ(feed.reads, reads + 1) << "one copy per step, however many reads";
  }
}

TEST_F(PoseFeedFixture, APeekAtTheWorldPositionGivesWhatAReadWould) {
  Transform& fed = Make("fed");
  Transform& child = Make("child", &fed);
  child.SetLocalPosition({0, 0, 1});
  Transform& plain = Make("plain");
  plain.SetLocalPosition({4, 0, 0});
  fed.SetPoseFeed(&feed, 0);
  const glm::quat yaw = engine::math::AngleAxis(90.0f, glm::vec3(0, 1, 0));
  for (int step = 1; step <= 2; ++step) {
    const glm::vec3 p(0, static_cast<float>(step), 0);
    feed.Set(0, p, yaw);
    feed.Step();
    // The peek has to come before Position(): a read catches up with the feed, and then there is
    // nothing left to peek past.
    EXPECT_EQ(fed.PeekPosition(), p) << "behind the feed, step " << step;
    EXPECT_EQ(fed.PeekPosition(), fed.Position());
    ExpectNear(child.PeekPosition(), p + glm::vec3(1, 0, 0), "under a fed transform");
    EXPECT_EQ(plain.PeekPosition(), plain.Position());
  }
}

TEST_F(PoseFeedFixture, WritesFromOutsideGoBackToTheFeedKeepingTheRestFresh) {
  Transform& fed = Make("fed");
  fed.SetPoseFeed(&feed, 1);
  const glm::quat yaw = engine::math::AngleAxis(30.0f, glm::vec3(0, 1, 0));
  feed.Set(1, {4, 0, 0}, yaw);
  feed.Step();
  // Only the position is given, so the rotation has to be fetched from the feed before the pose
  // goes back. Otherwise the transform's older rotation would replace the yaw in the entry.
  fed.SetPosition({7, 0, 0});  // the rotation it keeps is the fed one
  ExpectNear(feed.entries[1].p, {7, 0, 0}, "position written");
  EXPECT_EQ(feed.entries[1].q, yaw);

  feed.Set(1, {1, 0, 0}, yaw);
  feed.Step();
  // The feed has moved on to x = 1 with no read since. A scale write that skipped catching up
  // would leave the transform at the 7 written above.
  fed.SetLocalScale(glm::vec3(2));
  ExpectNear(fed.Position(), {1, 0, 0}, "a scale write keeps the fed position");
  feed.Set(1, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  feed.Step();
  // The fed rotation is now the identity, so a turn of 90 faces +x. Turned from the earlier yaw of
  // 30 it would end at 120.
  fed.Rotate(glm::vec3(0, 1, 0), 90.0f, engine::Space::Self);  // turns the fed rotation
  ExpectNear(fed.Forward(), {1, 0, 0}, "turned from the fed heading");
  ExpectNear(feed.entries[1].q * glm::vec3(0, 0, 1), {1, 0, 0}, "turn handed back");
}

TEST_F(PoseFeedFixture, ReparentingIntoAndOutOfAFedSubtreeAndDetaching) {
  Transform& fed = Make("fed");
  Transform& other = Make("other");
  Transform& item = Make("item");
  item.SetLocalPosition({0, 1, 0});
  fed.SetPoseFeed(&feed, 0);
  // With false the local (0, 1, 0) is kept, which gives (3, 1, 0) once the parent is fed (3, 0,
  // 0).
  item.SetParent(&fed, false);
  feed.Set(0, {3, 0, 0});
  feed.Step();
  ExpectNear(item.Position(), {3, 1, 0}, "follows once under the fed transform");
  // With true the world pose is kept, so the item stays at (3, 1, 0) under a parent at the origin,
  // and the feed's move to x = 9 must not reach it.
  item.SetParent(&other, true);
  feed.Set(0, {9, 0, 0});
  feed.Step();
  ExpectNear(item.Position(), {3, 1, 0}, "no longer follows once moved out");

  // Detached, a transform keeps the latest fed pose, even one it had not read yet.
  feed.Set(0, {5, 5, 5});
  feed.Step();
  fed.SetPoseFeed(nullptr, 0);
  // A transform still attached would read the origin after this step.
  feed.Set(0, {0, 0, 0});
  feed.Step();
  ExpectNear(fed.Position(), {5, 5, 5}, "detached");
  EXPECT_EQ(fed.GetPoseFeed(), nullptr);
}

// The radii are 1 and 0.5, so the spheres touch when their centres are less than 1.5 apart: not at
// 10, yes at 0.5, not at -10. IsTouching is asked after a Frame each time, and the fed transform
// is not read in between.
TEST_F(PoseFeedFixture, TheFeedMovesCollidersWithoutTheirTransform) {
  engine::PhysicsWorld& world = app.GetScene().Physics();
  GameObject* sensorGo = GameObject::Create("sensor");
  auto* sensor = sensorGo->AddComponent<engine::SphereCollider>(1.0f, true);
  GameObject* go = GameObject::Create("fed");
  go->GetTransform().SetPosition({10, 0, 0});
  auto* body = go->AddComponent<engine::SphereCollider>(0.5f);
  go->GetTransform().SetPoseFeed(&feed, 3);
  ASSERT_EQ(feed.entries[3].world, &world);
  app.Frame();
  EXPECT_FALSE(world.IsTouching(*sensor, *body));
  feed.Set(3, {0.5f, 0, 0});
  feed.Step();
  app.Frame();
  EXPECT_TRUE(world.IsTouching(*sensor, *body));
  // Switched off and on again, the collider comes back at the fed place.
  body->SetEnabled(false);
  // The entry names a world only while the collider is enabled: it is cleared on switching off and
  // set again on switching on.
  EXPECT_EQ(feed.entries[3].world, nullptr);
  // The move happens while the collider is off. Brought back at its last place, x = 0.5, it would
  // touch the sensor again.
  feed.Set(3, {-10, 0, 0});
  feed.Step();
  body->SetEnabled(true);
  ASSERT_EQ(feed.entries[3].world, &world);
  app.Frame();
  EXPECT_FALSE(world.IsTouching(*sensor, *body));
  // The fixture declares feed after app, so feed is destroyed first; this detaches the transform
  // while both still exist.
  go->GetTransform().SetPoseFeed(nullptr, 0);
}

}  // namespace
