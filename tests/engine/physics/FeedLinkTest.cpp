// A pose feed moves its transforms' colliders by the links the world hands it: marked for a
// transform with one collider (one store), plain for one with several (all of them move).
// The link must follow colliders added to and removed from the transform.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/app/App.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FeedLinks.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/ArrayFeed.h"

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
  EXPECT_TRUE(engine::FeedLinks::Lone(feed.entries[1].link)) << "one collider";

  Place(1, true);
  EXPECT_TRUE(world.IsTouching(*sensor, *first));

  // A second collider: both must move with the feed.
  auto* second = go->AddComponent<SphereCollider>(0.25f);
  EXPECT_FALSE(engine::FeedLinks::Lone(feed.entries[1].link)) << "two colliders";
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
    EXPECT_TRUE(engine::FeedLinks::Lone(feed.entries[1].link));
    Place(1, false);
    EXPECT_FALSE(world.IsTouching(*sensor, *kept));
    Place(1, true);
    EXPECT_TRUE(world.IsTouching(*sensor, *kept));
    gone->SetEnabled(true);
  }
  go->GetTransform().SetPoseFeed(nullptr, 0);
}

// Many links moved at once, as a swarm moves its craft: a run of lone colliders in slots one
// after another, a group out of slot order, a transform with two colliders and an entry with
// no link must each land where moving it alone would put it.
TEST_F(FeedLinkFixture, LinksMovedManyAtOnceLandWhereEachWouldAlone) {
  constexpr uint32_t kCount = 11, kTwo = 9, kUnlinked = 10;
  feed.entries.resize(kCount);
  std::vector<std::vector<SphereCollider*>> colliders(kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    GameObject* go = GameObject::Create("fed");
    go->GetTransform().SetPosition({20, 0, 0});
    colliders[i].push_back(go->AddComponent<SphereCollider>(0.5f));
    if (i == kTwo) colliders[i].push_back(go->AddComponent<SphereCollider>(0.25f));
    go->GetTransform().SetPoseFeed(&feed, i);
  }
  const uint32_t order[kCount] = {0, 1, 2, 3, 4, 5, 7, 6, 8, kTwo, kUnlinked};
  for (int pattern = 0; pattern < 3; ++pattern) {
    std::vector<engine::PhysicsLink> links;
    std::vector<float> x, y, z;
    for (uint32_t i : order) {
      const bool near = (i + pattern) % 3 != 0;
      const glm::vec3 p = near ? glm::vec3(0.5f, 0, 0) : glm::vec3(20, 0, 0);
      links.push_back(i == kUnlinked ? engine::PhysicsLink{} : feed.entries[i].link);
      x.push_back(p.x), y.push_back(p.y), z.push_back(p.z);
      if (i != kUnlinked) feed.entries[i].p = p;
    }
    world.MoveLinked(links.data(), x.data(), y.data(), z.data(), kCount);
    feed.Step();
    app.Frame();
    for (uint32_t i = 0; i < kCount; ++i) {
      const bool near = i != kUnlinked && (i + pattern) % 3 != 0;
      for (SphereCollider* c : colliders[i])
        EXPECT_EQ(world.IsTouching(*sensor, *c), near) << pattern << " " << i;
    }
  }
  for (uint32_t i = 0; i < kCount; ++i) colliders[i][0]->GetTransform().SetPoseFeed(nullptr, 0);
}

// The links' encodings on their own: runs of lone slots (moved four at a time), runs broken
// by a gap or a slot out of order, transforms with several colliders and empty links, in
// groups of four and past them, land in the same places by the four-lane path and the plain.
TEST(FeedLinks, FourLaneMovesLandWhereThePlainOnesDo) {
  engine::ColliderSlots slots;
  constexpr uint32_t kSlots = 64;
  for (std::vector<float>* v : {&slots.placeX, &slots.placeY, &slots.placeZ}) v->assign(kSlots, 0.0f);
  slots.poses.assign(kSlots, engine::ColliderSlots::Pose{});
  slots.nextOnObject.assign(kSlots, engine::ColliderSlots::kNoSlot);
  // Slots 40..42 are one transform's three colliders, listed from 42.
  slots.SetNext(42, 40);
  slots.SetNext(40, 41);
  std::vector<engine::PhysicsLink> links;
  for (uint32_t s = 0; s < 13; ++s) links.push_back(engine::FeedLinks::Of(slots, s));  // a run, and one more
  links.push_back(engine::FeedLinks::Of(slots, 20));
  links.push_back(engine::FeedLinks::Of(slots, 22));  // a gap
  links.push_back(engine::FeedLinks::Of(slots, 21));  // out of order
  links.push_back(engine::FeedLinks::Of(slots, 23));
  links.push_back(engine::FeedLinks::Of(slots, 42));
  links.push_back({});
  for (uint32_t s = 30; s < 34; ++s) links.push_back(engine::FeedLinks::Of(slots, s));
  links.push_back({});
  ASSERT_FALSE(engine::FeedLinks::Lone(links[17]));
  ASSERT_TRUE(engine::FeedLinks::Lone(links[16]));
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> pos(-50, 50);
  std::vector<float> x, y, z;
  for (size_t i = 0; i < links.size(); ++i)
    x.push_back(pos(rng)), y.push_back(pos(rng)), z.push_back(pos(rng));
  for (size_t start : {size_t{0}, size_t{1}, size_t{3}}) {
    engine::ColliderSlots plain = slots, four = slots;
    const size_t n = links.size() - start;
    engine::FeedLinks::Move(plain, links.data() + start, x.data() + start, y.data() + start, z.data() + start,
                            n, false);
    engine::FeedLinks::Move(four, links.data() + start, x.data() + start, y.data() + start, z.data() + start,
                            n, true);
    EXPECT_EQ(plain.placeX, four.placeX) << start;
    EXPECT_EQ(plain.placeY, four.placeY) << start;
    EXPECT_EQ(plain.placeZ, four.placeZ) << start;
    EXPECT_EQ(plain.Position(41), glm::vec3(x[17], y[17], z[17])) << "every collider of the transform moves";
    EXPECT_EQ(plain.Position(5), start <= 5 ? glm::vec3(x[5], y[5], z[5]) : glm::vec3(0)) << start;
    EXPECT_EQ(plain.Position(50), glm::vec3(0));
  }
}

}  // namespace
