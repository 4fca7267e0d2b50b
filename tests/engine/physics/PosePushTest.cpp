// The trigger world keeps each collider's root pose and layer itself, pushed by the
// transform and the game object: contacts must follow every way an object can move,
// change parent, scale, layer, activity or lose a collider, as if the world read the
// transforms afresh each step.
#include <gtest/gtest.h>

#include <random>

#include "engine/app/App.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::SphereCollider;

namespace {

struct PoseFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // one fixed step a frame
  PhysicsWorld& world = app.GetScene().Physics();
};

// Two colliders on one object: dropping either one (first or last registered) leaves the
// other following the object.
TEST_F(PoseFixture, EachColliderOfAnObjectFollowsItAfterTheOtherIsRemoved) {
  for (int removeFirst = 0; removeFirst < 2; ++removeFirst) {
    GameObject* sensorGo = GameObject::Create("sensor");
    auto* sensor = sensorGo->AddComponent<SphereCollider>(1.0f, true);
    GameObject* go = GameObject::Create("two");
    go->GetTransform().SetPosition({10, 0, 0});
    auto* first = go->AddComponent<SphereCollider>(0.5f);
    auto* second = go->AddComponent<SphereCollider>(0.25f);
    app.Frame();
    EXPECT_FALSE(world.IsTouching(*sensor, *first));
    SphereCollider* kept = removeFirst ? second : first;
    (removeFirst ? first : second)->SetEnabled(false);
    go->GetTransform().SetPosition({0.5f, 0, 0});
    app.Frame();
    EXPECT_TRUE(world.IsTouching(*sensor, *kept)) << removeFirst;
    engine::Destroy(removeFirst ? static_cast<Collider*>(first) : second);
    app.Frame();
    go->GetTransform().SetPosition({-10, 0, 0});
    app.Frame();
    EXPECT_FALSE(world.IsTouching(*sensor, *kept)) << removeFirst;
    go->GetTransform().SetPosition({0, 0, 0.8f});
    app.Frame();
    EXPECT_TRUE(world.IsTouching(*sensor, *kept)) << removeFirst;
    engine::Destroy(go);
    engine::Destroy(sensorGo);
    app.Frame();
  }
  EXPECT_EQ(world.ColliderCount(), 0u);
}

// Random moves, parent moves, reparenting both ways, scaling, layer changes, disabling,
// deactivating and destroying, with a check of every pair against the shapes after each
// step.
TEST_F(PoseFixture, ContactsMatchTheShapesThroughMovesReparentingAndRemoval) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-6, 6), unit(0, 1);
  auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  world.IgnoreLayerCollision(1, 2);
  std::vector<GameObject*> objects;
  std::vector<Collider*> colliders;
  for (int i = 0; i < 60; ++i) {
    GameObject* go = GameObject::Create("o");
    go->GetTransform().SetPosition({pos(rng), 0, pos(rng)});
    go->SetLayer(i % 3);
    const bool trigger = i % 4 == 0;
    colliders.push_back(go->AddComponent<SphereCollider>(0.3f + 0.5f * unit(rng), trigger));
    if (i % 7 == 0) colliders.push_back(go->AddComponent<engine::BoxCollider>(glm::vec3(0.6f), trigger));
    objects.push_back(go);
  }
  auto live = [&](Collider* c) { return c && !c->IsDestroying() && c->IsActiveAndEnabled(); };
  for (int frame = 0; frame < 40; ++frame) {
    for (int k = 0; k < 12; ++k) {
      GameObject* go = objects[pick(objects.size())];
      if (go->IsDestroying()) continue;
      engine::Transform& t = go->GetTransform();
      switch (pick(9)) {
        case 0:
        case 1:
          t.SetPosition({pos(rng), 0, pos(rng)});
          break;
        case 2: {  // under another object, which then moves
          GameObject* parent = objects[pick(objects.size())];
          if (parent->IsDestroying()) break;
          t.SetParent(&parent->GetTransform(), unit(rng) < 0.5f);
          parent->GetTransform().SetPosition({pos(rng), 0, pos(rng)});
          break;
        }
        case 3:
          t.SetParent(nullptr, unit(rng) < 0.5f);
          t.SetLocalPosition({pos(rng), 0, pos(rng)});
          break;
        case 4:
          t.SetLocalScale(glm::vec3(0.5f + 2 * unit(rng)));
          break;
        case 5:
          go->SetLayer(static_cast<int>(pick(3)));
          break;
        case 6:
          go->SetActive(!go->ActiveSelf());
          break;
        case 7:
          for (Collider* c : go->GetComponents<Collider>()) c->SetEnabled(!c->Enabled());
          break;
        case 8:
          if (frame > 20) {
            for (Collider* c : go->GetComponents<Collider>()) {
              std::erase(colliders, c);
              engine::Destroy(c);
            }
          }
          break;
      }
    }
    app.Frame();
    for (size_t a = 0; a < colliders.size(); ++a) {
      for (size_t b = a + 1; b < colliders.size(); ++b) {
        Collider* x = colliders[a];
        Collider* y = colliders[b];
        const bool layersTouch =
            !world.GetIgnoreLayerCollision(x->GetGameObject().Layer(), y->GetGameObject().Layer());
        const bool want =
            live(x) && live(y) && (x->isTrigger || y->isTrigger) && layersTouch && x->Overlaps(*y);
        ASSERT_EQ(world.IsTouching(*x, *y), want) << "frame " << frame << " pair " << a << "," << b;
      }
    }
  }
}

}  // namespace
