// Cost of one frame of the tween manager with many transform tweens and sequences running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;

static void BM_TweenFrame(benchmark::State& state) {
  App app{std::make_unique<HeadlessBackend>(60)};
  int count = static_cast<int>(state.range(0));
  std::vector<Transform*> objects;
  for (int i = 0; i < count; ++i) objects.push_back(&GameObject::Create("t")->GetTransform());
  for (int i = 0; i < count; ++i) {
    // Half the objects get a single yoyo tween, the other half a sequence of two. Arg(100) gives
    // 50 of each. All loop endlessly, so the load stays the same however long the run lasts.
    if (i % 2) {
      DOScale(*objects[i], 1.5f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    } else {
      Sequence s = Tweens::NewSequence();
      s.Append(DOScale(*objects[i], 1.2f, 0.1f)).Append(DOScale(*objects[i], 1.0f, 0.1f)).SetLoops(-1);
    }
  }
  // Work done only on the first frame stays out of the timing.
  app.Frame();
  for (auto _ : state) Tweens::Update(1.0f / 60, 1.0f / 60);
  // Counts objects, so a sequence with its two scales is one item.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
