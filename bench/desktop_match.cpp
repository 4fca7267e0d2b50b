// Frames per second of the real game at 720x1280: the main scene, its templates and the
// match as `skiffs --screenshot-play` plays it (the preview driver steers the player), with
// every skiff's swarm kept at N escorts, about 500 food items and 100 bullets in the air.
// Each iteration is one whole app frame at a 1/60 s clock (fixed steps, update, render)
// plus glFinish, so 1000 / ms is the game's frame rate. With threaded GL the backend shows
// each frame as the next one renders and the driver draws while the game simulates: no
// glFinish then (the swap keeps the queue to one frame), and an iteration is the steady
// frame period. Counters:
//   gl_thread  1 with threaded GL, 0 without (SKIFFS_GL_THREAD=0)
//   render_ms  wall time from the render phase to the finished frame (renderer + GPU);
//              threaded, to the end of the render phase (the frame is still drawing)
//   render_cpu main-thread CPU time of that same span (what the renderer itself costs)
//   frame_cpu  main-thread CPU time of the whole frame
//   world_cpu  the part of render_cpu that draws the 3D world: opaque meshes (mesh_cpu),
//              blob shadows (shadow_cpu) and trails, particles and texts (transl_cpu)
//   raster_cpu CPU time of the software rasteriser's worker threads (llvmpipe-N)
//   tris_avg   triangles sent to GL a frame (software GL pays for each on that thread)
// N is 300 (a typical match) and 1128 (full load). Run it under `taskset -c 0,1` as well:
// llvmpipe's rasteriser threads follow the cores it may use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/MainScene.h"
#include "content/MatchPreview.h"
#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/desktop/render/Gl.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "game/config/MainConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffBase.h"
#include "game/shell/GameMain.h"

namespace {

constexpr size_t kFood = 500;
constexpr size_t kBullets = 100;

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
// CPU seconds the software rasteriser's worker threads (llvmpipe-N) have run so far: where
// most of the frame's CPU goes on few cores, and what fewer pixels and triangles save.
double RasterCpu() {
  double sum = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!(comm >> name) || name.rfind("llvmpipe", 0) != 0) continue;
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    if (stat >> ns) sum += ns * 1e-9;
  }
  return sum;
}
double Wall() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Game {
  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<engine::App> app;
  GameMain* main = nullptr;
  int escorts = 0;
  int next = 0;
  double renderWall = 0, renderCpu = 0;  // of the last frame
  double renderWallStart = 0, renderCpuStart = 0;

  bool Start(int n, std::string& error) {
    escorts = n;
    auto b = engine::SdlBackend::CreateOffscreen(&error, 1.0f / 60);
    if (!b) return false;
    backend = b.get();
    if (std::getenv("SKIFFS_BENCH_INSTANCED")) backend->Renderer().SetFlattenSmallBatches(false);
    if (std::getenv("SKIFFS_BENCH_RIM_COPIES")) backend->Ui().SetBakedRims(false);
    app = std::make_unique<engine::App>(std::move(b));
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Random::InitState(11);
    content::RegisterAll();
    main = content::BuildMainScene(error);
    if (!main) return false;
    content::StartMatchPreview(*app);
    for (int i = 0; i < 400 && main->GameStatus != GameMain::Status::Play; ++i) app->Frame();
    if (main->GameStatus != GameMain::Status::Play) {
      error = "the match did not start";
      return false;
    }
    // The arena stays at its full size: a shrinking edge would crowd the swarms together.
    main->mainCfg->currentRadius = 50.0f;
    app->AddHook(engine::FramePhase::Input, [this] { TopUp(); });
    app->AddHook(engine::FramePhase::Render, [this] {
      renderWallStart = Wall();
      renderCpuStart = ThreadCpu();
    });
    app->AddHook(engine::FramePhase::EndOfFrame, [this] {
      if (!backend->ThreadedGl()) glFinish();
      renderWall = Wall() - renderWallStart;
      renderCpu = ThreadCpu() - renderCpuStart;
    });
    for (int i = 0; i < 90; ++i) app->Frame();  // swarms fill up and fall into formation
    return true;
  }

  ~Game() {
    app.reset();
    EventDispatchSync::EventDispatch::Clear();
  }

  // What a busy match keeps up: full swarms, scattered food and fire between the skiffs.
  void TopUp() {
    ::GameLogic* logic = main ? main->GameLogic.Get() : nullptr;
    FactoryMgr* f = logic ? logic->factoryMgr.get() : nullptr;
    if (!f) return;
    std::vector<SkiffBase*> skiffs;
    for (const auto& ref : f->skiffPoolList) {
      SkiffBase* s = ref.Get();
      if (!s || s->status != SkiffStatus::Alive) continue;
      skiffs.push_back(s);
      // A few a frame, as eating adds them.
      for (int k = 0; k < 40 && s->childAirPlaneCount() < escorts; ++k) s->AddSkiffChild();
    }
    for (int k = 0; k < 50 && f->FoodFactory.ActiveList.size() < kFood; ++k) {
      const glm::vec2 p = engine::Random::InsideUnitCircle() * 45.0f;
      FoodBase* food = f->FoodFactory.SpawnObject(FactoryMgr::FoodPath, glm::vec3(p.x, 0, p.y));
      food->GetTransform().SetLocalScale(glm::vec3(1));
      food->foodStatus = FoodBase::FoodStatus::OnGround;
    }
    if (skiffs.size() < 2) return;
    for (int guard = 0; f->BulletBaseFactory.ActiveList.size() < kBullets && guard < 10; ++guard) {
      SkiffBase* from = skiffs[static_cast<size_t>(next) % skiffs.size()];
      SkiffBase* to = skiffs[static_cast<size_t>(next + 3) % skiffs.size()];
      ++next;
      TargetTransform t = to->OnGetTransform();
      if (t.Target && from != to && from->childAirPlaneCount() > 0)
        from->ShotBullet(t, from->skiffChildrenList[0]->GetTransform().Position());
    }
  }
};

void BM_GameFrame(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Game g;
  std::string error;
  if (!g.Start(static_cast<int>(state.range(0)), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double renderWall = 0, renderCpu = 0, frameCpu = 0, processCpu = 0;
  double meshCpu = 0, shadowCpu = 0, translucentCpu = 0;
  double triangles = 0;
  const double raster0 = RasterCpu();
  for (auto _ : state) {
    double cpu = ThreadCpu(), all = ProcessCpu();
    g.app->Frame();
    if (!g.backend->ThreadedGl()) glFinish();
    frameCpu += ThreadCpu() - cpu;
    processCpu += ProcessCpu() - all;
    renderWall += g.renderWall;
    renderCpu += g.renderCpu;
    const auto& frame = g.backend->Renderer().LastStats();
    meshCpu += frame.meshCpuMs;
    shadowCpu += frame.shadowCpuMs;
    translucentCpu += frame.translucentCpuMs;
    triangles += frame.triangles;
  }
  const double rasterCpu = RasterCpu() - raster0;
  const auto n = static_cast<double>(state.iterations());
  state.counters["raster_cpu"] = rasterCpu / n * 1e3;
  state.counters["gl_thread"] = g.backend->ThreadedGl() ? 1 : 0;
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["render_ms"] = renderWall / n * 1e3;
  state.counters["render_cpu"] = renderCpu / n * 1e3;
  state.counters["frame_cpu"] = frameCpu / n * 1e3;
  state.counters["other_cpu"] = (processCpu - frameCpu) / n * 1e3;
  state.counters["mesh_cpu"] = meshCpu / n;
  state.counters["shadow_cpu"] = shadowCpu / n;
  state.counters["transl_cpu"] = translucentCpu / n;
  state.counters["world_cpu"] = (meshCpu + shadowCpu + translucentCpu) / n;
  state.counters["tris_avg"] = triangles / n;
  const auto& s = g.backend->Renderer().LastStats();
  state.counters["instances"] = s.meshInstances;
  state.counters["draws"] = s.drawCalls;
  state.counters["particles"] = s.particles;
  state.counters["shadows"] = s.shadows;
  state.counters["trail_verts"] = s.trailVertices;
  state.counters["triangles"] = s.triangles;
  if (const char* shot = std::getenv("SKIFFS_BENCH_SHOT"))
    g.backend->SaveScreenshot(std::string(shot) + "_" + std::to_string(state.range(0)) + ".png", nullptr);
  g.app->Frame();
}
BENCHMARK(BM_GameFrame)
    ->ArgName("escorts")
    ->Arg(300)
    ->Arg(1128)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
