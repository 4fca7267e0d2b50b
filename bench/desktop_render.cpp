// Frame rate of the GL renderer at 720x1280 on a full arena: 10 leads with 1,128
// escorts each (11,280), all on screen, optionally with a blob shadow and a trail
// per escort; shadows as the renderer's flat blob quads, or (for comparison) as a child
// object with a translucent disc mesh each. Each iteration is one whole app frame plus glFinish, so the time
// is what the GPU (llvmpipe here) really needs. Run under `taskset -c 0,1` to see two cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/desktop/render/Gl.h"
#include "engine/object/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;

constexpr int kSkiffs = 10;
constexpr int kEscortsPerSkiff = 1128;

std::unique_ptr<engine::App> MakeApp(engine::SdlBackend*& backend) {
  std::string error;
  auto b = engine::SdlBackend::CreateOffscreen(&error);
  if (!b) return nullptr;
  backend = b.get();
  return std::make_unique<engine::App>(std::move(b));
}

enum Extras { kShadows = 1, kTrails = 2, kMeshShadows = 4 };

void BuildArena(int skiffs, int extras) {
  GameObject* cam = GameObject::Create("Cam");
  cam->GetTransform().SetPosition({0, 95, -25});
  cam->GetTransform().LookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
  auto* c = cam->AddComponent<engine::Camera>();
  c->fieldOfView = 50;
  c->SetMain();
  GameObject* ground = GameObject::Create("Ground");
  ground->GetTransform().SetLocalScale(glm::vec3(42, 1, 42));
  ground->AddComponent<engine::MeshRenderer>(engine::Meshes::Disc(64, 0.02f),
                                             engine::Material::Create({0.16f, 0.32f, 0.45f, 1}));
  auto craft = engine::Meshes::Craft();
  auto disc = engine::Meshes::Disc(6);
  auto shadow = engine::Material::Create({0, 0, 0, 0.3f});
  for (int s = 0; s < skiffs; ++s) {
    float a = 2 * 3.14159265f * s / kSkiffs;
    glm::vec3 lead(std::sin(a) * 28, 0.5f, std::cos(a) * 28);
    auto mat = engine::Material::Create({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a), 0.8f, 1});
    GameObject* l = GameObject::Create("Lead");
    l->GetTransform().SetPosition(lead);
    l->GetTransform().SetLocalScale(glm::vec3(2.0f));
    l->AddComponent<engine::MeshRenderer>(craft, mat);
    if (extras & kShadows) {
      auto* blob = l->AddComponent<engine::BlobShadow>();
      blob->radius = 0.8f;
      blob->groundHeight = 0.03f;
    }
    // Escorts in rings behind the lead, as the formation packs them.
    for (int i = 0; i < kEscortsPerSkiff; ++i) {
      float ring = std::floor(std::sqrt(static_cast<float>(i)));
      float slot = static_cast<float>(i) - ring * ring;
      float angle = slot / (2 * ring + 1) * 2 * 3.14159265f;
      glm::vec3 p = lead + glm::vec3(std::sin(angle), 0, std::cos(angle)) * (0.6f + ring * 0.3f);
      GameObject* e = GameObject::Create("Escort");
      e->GetTransform().SetPosition(p);
      e->GetTransform().SetLocalScale(glm::vec3(0.5f));
      e->AddComponent<engine::MeshRenderer>(craft, mat);
      if (extras & kTrails) {
        auto* t = e->AddComponent<engine::TrailRenderer>();
        t->time = 0.08f;
      }
      if (extras & kShadows) {
        auto* blob = e->AddComponent<engine::BlobShadow>();
        blob->radius = 0.8f;
        blob->groundHeight = 0.03f;
      }
      if (extras & kMeshShadows) {
        GameObject* sh = GameObject::Create("Shadow", &e->GetTransform());
        sh->GetTransform().SetLocalPosition({0, -0.9f, 0});
        sh->GetTransform().SetLocalScale(glm::vec3(0.8f));
        sh->AddComponent<engine::MeshRenderer>(disc, shadow);
      }
    }
  }
}

void Frames(benchmark::State& state, bool escorts, int extras, bool flat) {
  engine::SdlBackend* backend = nullptr;
  auto app = MakeApp(backend);
  if (!app) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  backend->Renderer().SetFlattenSmallBatches(flat);
  BuildArena(escorts ? kSkiffs : 0, extras);
  for (int i = 0; i < 5; ++i) app->Frame();  // uploads, caches
  glFinish();
  for (auto _ : state) {
    app->Frame();
    glFinish();
  }
  const auto& s = backend->Renderer().LastStats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = s.drawCalls;
  state.counters["instances"] = s.meshInstances;
  state.counters["shadows"] = s.shadows;
  if (std::getenv("SKIFFS_BENCH_SHOT")) backend->SaveScreenshot(std::getenv("SKIFFS_BENCH_SHOT"), nullptr);
}

// Arguments: escorts on (1) or an empty arena (0); extras: 1 blob shadows, 2 trails, 3 both,
// 4 disc-mesh shadows; flattened small batches (1) or everything instanced (0).
void BM_Arena(benchmark::State& state) {
  Frames(state, state.range(0) != 0, static_cast<int>(state.range(1)), state.range(2) != 0);
}
BENCHMARK(BM_Arena)
    ->ArgNames({"escorts", "extras", "flat"})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 2, 1})
    ->Args({1, 3, 0})
    ->Args({1, 3, 1})
    ->Args({1, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

}  // namespace

// A busy screen of UI over the full arena: a panel, 24 sliced buttons with Chinese captions,
// 24 icons and a rich-text line, drawn as plain colour (sprites are the content's PNGs
// elsewhere; here the cost of layout, text and geometry is what is measured).
void BuildScreen() {
  auto* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  auto rect = [](GameObject* parent, glm::vec2 size, glm::vec2 pos) {
    auto* go = GameObject::CreateWith<engine::RectTransform>("R", &parent->GetTransform());
    auto& rt = static_cast<engine::RectTransform&>(go->GetTransform());
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
  };
  rect(canvas, {680, 1200}, {0, 0})->AddComponent<engine::Image>()->color = {0, 0, 0, 0.4f};
  for (int i = 0; i < 24; ++i) {
    glm::vec2 pos((i % 2) * 320.0f - 160, 520 - (i / 2) * 90.0f);
    GameObject* b = rect(canvas, {280, 76}, pos);
    b->AddComponent<engine::Image>()->color = {0.2f, 0.5f, 0.9f, 1};
    auto* t = rect(b, {260, 70}, {0, 0})->AddComponent<engine::Text>();
    t->SetText(i % 2 ? "开始游戏" : "金币 <color=#ffd700>" + std::to_string(1000 + i * 37) + "</color>");
    t->fontSize = 32;
    t->alignment = engine::TextAnchor::MiddleCenter;
    rect(b, {48, 48}, {-110, 0})->AddComponent<engine::Image>()->color = {1, 0.8f, 0.2f, 1};
  }
}

// The full arena with blob shadows, without (0) and with (1) the UI screen on top.
void BM_ArenaWithUi(benchmark::State& state) {
  engine::SdlBackend* backend = nullptr;
  auto app = MakeApp(backend);
  if (!app) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  BuildArena(kSkiffs, kShadows);
  if (state.range(0)) BuildScreen();
  for (int i = 0; i < 5; ++i) app->Frame();
  glFinish();
  for (auto _ : state) {
    app->Frame();
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ui_draws"] = backend->Ui().LastStats().drawCalls;
  state.counters["glyphs"] = backend->Ui().LastStats().glyphs;
}
BENCHMARK(BM_ArenaWithUi)
    ->ArgName("ui")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

BENCHMARK_MAIN();
