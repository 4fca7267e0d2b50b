// A pose feed moves its transforms' colliders by the links the world hands it: marked for a
// transform with one collider (one store), plain for one with several (all of them move).
// The link must follow colliders added to and removed from the transform.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/App.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/ArrayFeed.h"

using engine::GameObject;
using engine::PhysicsWorld;
using engine::SphereCollider;

namespace {

struct FeedLinkFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // one fixed step a frame
  PhysicsWorld& world = app.GetScene().Physics();
  test::ArrayFeed feed;
  SphereCollider* sensor = GameObject::Create("sensor")->AddComponent<SphereCollider>(1.0f, true);

  // Moves entry `i` next to the sensor or far from it and runs a step.
  void Place(uint32_t i, bool near) {
    feed.Set(i, near ? glm::vec3(0.5f, 0, 0) : glm::vec3(20, 0, 0));
    feed.Step();
    app.Frame();
  }
};

TEST_F(FeedLinkFixture, TheLinkFollowsTheCollidersOfItsTransform) {
  GameObject* go = GameObject::Create("fed");
  go->GetTransform().SetPosition({20, 0, 0});
  auto* first = go->AddComponent<SphereCollider>(0.5f);
  go->GetTransform().SetPoseFeed(&feed, 1);
  ASSERT_EQ(feed.entries[1].world, &world);
  EXPECT_NE(feed.entries[1].link & PhysicsWorld::kLoneLink, 0u) << "one collider";

  Place(1, true);
  EXPECT_TRUE(world.IsTouching(*sensor, *first));

  // A second collider: both must move with the feed.
  auto* second = go->AddComponent<SphereCollider>(0.25f);
  EXPECT_EQ(feed.entries[1].link & PhysicsWorld::kLoneLink, 0u) << "two colliders";
  Place(1, false);
  EXPECT_FALSE(world.IsTouching(*sensor, *first));
  EXPECT_FALSE(world.IsTouching(*sensor, *second));
  Place(1, true);
  EXPECT_TRUE(world.IsTouching(*sensor, *first));
  EXPECT_TRUE(world.IsTouching(*sensor, *second));

  // Either one left alone is lone again, and is the one that moves.
  for (SphereCollider* gone : {first, second}) {
    SphereCollider* kept = gone == first ? second : first;
    gone->SetEnabled(false);
    EXPECT_NE(feed.entries[1].link & PhysicsWorld::kLoneLink, 0u);
    Place(1, false);
    EXPECT_FALSE(world.IsTouching(*sensor, *kept));
    Place(1, true);
    EXPECT_TRUE(world.IsTouching(*sensor, *kept));
    gone->SetEnabled(true);
  }
  go->GetTransform().SetPoseFeed(nullptr, 0);
}

}  // namespace
