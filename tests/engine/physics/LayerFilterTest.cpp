// Layer pairs that never touch: contacts between them neither start nor last.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

class Counter : public engine::Behaviour {
 public:
  int stays = 0, exits = 0;
  void OnTriggerStay(engine::Collider&) override { ++stays; }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
};

TEST(LayerFilter, IgnoredLayerPairsDoNotTouchAndOthersStillDo) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::PhysicsWorld& world = app.GetScene().Physics();
  auto* sensor = engine::GameObject::Create("sensor");
  sensor->SetLayer(9);
  sensor->AddComponent<engine::SphereCollider>(1.0f, true);
  Counter* seen = sensor->AddComponent<Counter>();
  auto* a = engine::GameObject::Create("a");
  a->SetLayer(10);
  a->AddComponent<engine::SphereCollider>(0.5f);
  auto* b = engine::GameObject::Create("b");
  b->SetLayer(11);
  b->AddComponent<engine::SphereCollider>(0.5f);
  app.Frame();
  app.Frame();
  EXPECT_EQ(seen->stays, 2);  // one stay from each
  world.IgnoreLayerCollision(9, 10);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(10, 9));
  EXPECT_FALSE(world.GetIgnoreLayerCollision(9, 11));
  seen->stays = 0;
  app.Frame();
  EXPECT_EQ(seen->exits, 1);  // the contact with a ends
  EXPECT_EQ(seen->stays, 1);  // b still touches
  world.IgnoreLayerCollision(9, 10, false);
  world.IgnoreLayerCollision(40, 9);  // out of range: nothing changes
  app.Frame();
  app.Frame();
  EXPECT_EQ(seen->stays, 1 + 1 + 2);
}

}  // namespace
