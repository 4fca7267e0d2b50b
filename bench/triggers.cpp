// One fixed step of the trigger world as a match loads it: 20 triggers (10 food spheres
// and 10 scaled, turned firing-range boxes) among 12,000 moving sphere colliders, with
// enter / stay / exit delivered to a behaviour on every object.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/app/App.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace {

using engine::GameObject;
using engine::Transform;
namespace math = engine::math;

constexpr int kSkiffs = 10;
constexpr int kColliders = 12000;

struct Counter : engine::Behaviour {
  int64_t* enters;
  int64_t* stays;
  int64_t* exits;
  void OnTriggerEnter(engine::Collider&) override { ++*enters; }
  void OnTriggerStay(engine::Collider&) override { ++*stays; }
  void OnTriggerExit(engine::Collider&) override { ++*exits; }
};

struct Escort : engine::Behaviour {};  // hears its contacts and does nothing with them

struct Arena {
  int64_t enters = 0, stays = 0, exits = 0;
  std::vector<Transform*> leads;
  std::vector<Transform*> movers;
  std::vector<glm::vec3> home;  // centre of each mover's circle, relative to its lead
  float time = 0;

  // `lifted` raises the triggers clear of the swarms: the step's cost without contacts.
  explicit Arena(bool lifted = false) {
    for (int s = 0; s < kSkiffs; ++s) {
      GameObject* lead = GameObject::Create("Lead");
      lead->GetTransform().SetPosition({std::cos(s * 0.63f) * 35, 0, std::sin(s * 0.63f) * 35});
      leads.push_back(&lead->GetTransform());
      GameObject* food = GameObject::Create("FoodTrigger", &lead->GetTransform());
      food->GetTransform().SetLocalPosition({0, lifted ? 100.0f : 0.0f, 0});
      food->AddComponent<engine::SphereCollider>(1.5f, true);
      AddCounter(food);
      GameObject* range = GameObject::Create("ShooterTrigger", &lead->GetTransform());
      range->GetTransform().SetLocalPosition({0, lifted ? 100.0f : 0.0f, 7});
      range->GetTransform().SetLocalScale({4.2f, 2, 14});
      range->AddComponent<engine::BoxCollider>(glm::vec3(1), true);
      AddCounter(range);
    }
    // Swarms trail their leads; some escorts drift through the triggers.
    for (int i = 0; i < kColliders; ++i) {
      const int s = i % kSkiffs;
      const float a = static_cast<float>(i) * 2.399f;
      const float r = 9.0f * std::sqrt(static_cast<float>(i / kSkiffs) / (kColliders / kSkiffs));
      GameObject* go = GameObject::Create("Escort");
      glm::vec3 h{std::cos(a) * r, 0, std::sin(a) * r - 3};
      go->GetTransform().SetPosition(leads[static_cast<size_t>(s)]->TransformPoint(h));
      go->AddComponent<engine::SphereCollider>(0.3f, false);
      go->AddComponent<Escort>();
      movers.push_back(&go->GetTransform());
      home.push_back(h);
    }
  }

  void AddCounter(GameObject* go) {
    Counter* c = go->AddComponent<Counter>();
    c->enters = &enters;
    c->stays = &stays;
    c->exits = &exits;
  }

  void Move() {
    time += 0.02f;
    for (Transform* lead : leads) {
      lead->Rotate({0, 0.8f, 0});
      lead->Translate({0, 0, 0.12f});
    }
    for (size_t i = 0; i < movers.size(); ++i) {
      const float phase = time * 2 + static_cast<float>(i);
      const glm::vec3 offset = home[i] + glm::vec3(std::cos(phase), 0, std::sin(phase)) * 1.2f;
      movers[i]->SetPosition(leads[i % kSkiffs]->TransformPoint(offset));
    }
  }
};

void Report(benchmark::State& state, const Arena& arena, engine::PhysicsWorld& world) {
  const double steps = static_cast<double>(state.iterations());
  state.counters["contacts"] = static_cast<double>(world.ContactCount());
  state.counters["enters/step"] = static_cast<double>(arena.enters) / steps;
  state.counters["stays/step"] = static_cast<double>(arena.stays) / steps;
  state.counters["exits/step"] = static_cast<double>(arena.exits) / steps;
}

// Moving the colliders alone: the part of the next two figures that is not the world.
void BM_MoveOnly(benchmark::State& state) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Arena arena;
  for (auto _ : state) arena.Move();
}
BENCHMARK(BM_MoveOnly)->Unit(benchmark::kMicrosecond);

void BM_MoveAndTriggerStep(benchmark::State& state) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Arena arena;
  engine::PhysicsWorld& world = app.GetScene().Physics();
  for (auto _ : state) {
    arena.Move();
    world.Step();
  }
  Report(state, arena, world);
}
BENCHMARK(BM_MoveAndTriggerStep)->Unit(benchmark::kMicrosecond);

// The world's step alone, on colliders that have already moved (world matrices cached).
// The argument fixes the cell edge at argument / 2 world units; 0 lets the world choose.
void BM_TriggerStepOnly(benchmark::State& state) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Arena arena(state.range(1) != 0);
  engine::PhysicsWorld& world = app.GetScene().Physics();
  world.SetCellSize(static_cast<float>(state.range(0)) * 0.5f);
  for (auto _ : state) {
    state.PauseTiming();
    arena.Move();
    for (Transform* t : arena.movers) benchmark::DoNotOptimize(t->LocalToWorldMatrix());
    state.ResumeTiming();
    world.Step();
  }
  Report(state, arena, world);
  state.counters["cell"] = world.CellSize();
}
// Second argument 1: the same step with the triggers lifted out of reach (no contacts).
BENCHMARK(BM_TriggerStepOnly)
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
