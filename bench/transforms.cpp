// One fixed step of formation flying: 10 leaders with 1,128 escorts each (11,280
// transforms). Each escort eases its local position towards its slot and turns by at
// most 10 degrees towards its heading; the leaders move and turn every step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/app/App.h"
#include "engine/math/Math.h"

namespace {

using engine::GameObject;
using engine::Transform;
namespace math = engine::math;

constexpr int kLeaders = 10;
constexpr float kStep = 0.02f;

struct Formation {
  std::vector<Transform*> leaders;
  std::vector<Transform*> escorts;
  std::vector<glm::vec3> slots;  // per escort, in the leader's frame
  float time = 0;

  Formation() {
    // The rings of slots: 0, 1, 2, ... 47 slots on radii 0.1 to 11.85.
    std::vector<glm::vec3> ring;
    for (float rad = 0.1f; rad < 12.0f; rad += 0.25f) {
      const int n = static_cast<int>(rad * 4);
      for (int i = 1; i <= n; ++i) {
        const float a = 2 * math::kPi / static_cast<float>(n) * static_cast<float>(i);
        ring.push_back({std::cos(a) * rad, 0, std::sin(a) * rad});
      }
    }
    for (int l = 0; l < kLeaders; ++l) {
      GameObject* lead = GameObject::Create("Lead");
      lead->GetTransform().SetPosition({std::cos(l * 0.6f) * 30, 0, std::sin(l * 0.6f) * 30});
      leaders.push_back(&lead->GetTransform());
      for (const glm::vec3& s : ring) {
        GameObject* e = GameObject::Create("Escort", &lead->GetTransform());
        escorts.push_back(&e->GetTransform());
        slots.push_back(s);
      }
    }
  }

  void Step() {
    time += kStep;
    for (Transform* lead : leaders) {
      lead->Rotate({0, 1.5f, 0});
      lead->Translate({0, 0, 6 * kStep});
    }
    const float follow = kStep * 20;
    for (size_t i = 0; i < escorts.size(); ++i) {
      Transform& e = *escorts[i];
      const float fi = static_cast<float>(i % 1128) * 0.1f;
      const glm::vec3 wobble{std::cos(time) * 0.5f, std::sin(time + fi) * 0.5f, 0};
      const glm::vec3 from = e.LocalPosition();
      const glm::vec3 to = math::Lerp(from, slots[i] + wobble, follow);
      const glm::vec3 d = to - from;
      if (glm::dot(d, d) > 1e-12f)
        e.SetLocalRotation(math::RotateTowards(e.LocalRotation(), math::LookRotation(d), 10));
      e.SetLocalPosition(to);
    }
  }
};

void BM_FormationStep(benchmark::State& state) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Formation f;
  for (auto _ : state) f.Step();
  state.counters["transforms"] = static_cast<double>(f.escorts.size());
}
BENCHMARK(BM_FormationStep)->Unit(benchmark::kMicrosecond);

// The same, plus reading every escort's world matrix as drawing or the trigger world would.
void BM_FormationStepAndWorldMatrices(benchmark::State& state) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Formation f;
  for (auto _ : state) {
    f.Step();
    float sum = 0;
    for (Transform* e : f.escorts) sum += e->LocalToWorldMatrix()[3].x;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FormationStepAndWorldMatrices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
