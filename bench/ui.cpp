// Cost of the UI's per-frame reads: building the draw list and hit-testing a point,
// over a screen of 20 panels with 15 images and a text each (320 graphics).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace {

// The app is a member, so it exists before the constructor body creates the first object and is
// still there until the screen goes. Each benchmark builds its own screen outside the timed loop.
struct Screen {
  engine::App app{std::make_unique<engine::HeadlessBackend>(60)};
  engine::EventSystem* events = nullptr;
  Screen() {
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    for (int p = 0; p < 20; ++p) {
      auto* panel = engine::GameObject::CreateWith<engine::RectTransform>("panel", &canvas->GetTransform());
      // The cast is unchecked; it holds because CreateWith was asked for a RectTransform as this
      // object's transform.
      auto* pr = static_cast<engine::RectTransform*>(&panel->GetTransform());
      // Anchors at opposite corners stretch the panel with the canvas. The minimum corner then
      // moves in by p units, so the panels lie almost on top of each other.
      pr->SetAnchors({0, 0}, {1, 1});
      pr->SetOffsetMin({float(p), float(p)});
      panel->AddComponent<engine::CanvasGroup>()->alpha = 0.9f;
      for (int i = 0; i < 15; ++i) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("img", &panel->GetTransform());
        auto* r = static_cast<engine::RectTransform*>(&go->GetTransform());
        r->SetSizeDelta({40, 40});
        // Images are 40 wide but 20 apart, so neighbours overlap by half. x runs from -150 to 130,
        // and y from -300 on the first panel to 270 on the last.
        r->SetAnchoredPosition({float(i * 20 - 150), float(p * 30 - 300)});
        go->AddComponent<engine::Image>();
      }
      auto* t = engine::GameObject::CreateWith<engine::RectTransform>("text", &panel->GetTransform());
      // Mixes an icon tag, a colour tag, plain digits and non-ASCII characters.
      t->AddComponent<engine::Text>()->SetText("<icon name=0 </>+<color=#ffcc00>120</color> 金币");
    }
  }
};

void BM_DrawList(benchmark::State& state) {
  Screen s;
  for (auto _ : state) benchmark::DoNotOptimize(engine::UiDrawList::Build());
}
BENCHMARK(BM_DrawList);

// Hit-testing a point with the walk kept between events (1) and walked afresh each time (0).
void BM_Raycast(benchmark::State& state) {
  Screen s;
  engine::UiTraversal::SetCaching(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(s.events->RaycastAll({360, 640}));
  engine::UiTraversal::SetCaching(true);
}
BENCHMARK(BM_Raycast)->Arg(1)->Arg(0);

// The same while one image is dragged by direct writes of its pose between events, as a
// joystick's knob is.
void BM_RaycastDragging(benchmark::State& state) {
  Screen s;
  engine::UiTraversal::SetCaching(state.range(0) != 0);
  engine::GameObject* knob = engine::Scene::Current().Find("img");
  float x = 0.0f;
  for (auto _ : state) {
    x = x > 100.0f ? 0.0f : x + 0.5f;
    knob->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    benchmark::DoNotOptimize(s.events->RaycastAll({360, 640}));
  }
  engine::UiTraversal::SetCaching(true);
}
BENCHMARK(BM_RaycastDragging)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
