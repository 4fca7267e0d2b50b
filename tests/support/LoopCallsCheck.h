// Checks that a component type takes part in no loop call but its own ones, and that a type
// derived from it which adds a FixedUpdate is stepped by the scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/app/App.h"

namespace test {

template <class Base>
class WithFixedUpdate : public Base {
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

// `own`: the loop calls T itself takes part in.
template <class T>
void ExpectADerivedFixedUpdateCalled(uint8_t own) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::GameObject* go = engine::GameObject::Create("x");
  engine::Behaviour* plain = go->AddComponent<T>();
  auto* stepped = go->AddComponent<WithFixedUpdate<T>>();
  for (int i = 0; i < 3; ++i) app.Frame();
  EXPECT_EQ(stepped->fixed, 3);
  EXPECT_EQ(plain->LoopCalls(), own);
  EXPECT_EQ(stepped->LoopCalls(), own | engine::Behaviour::kFixedUpdate);
}

}  // namespace test
