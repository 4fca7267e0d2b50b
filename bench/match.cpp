// One fixed step of a match: ten skiffs with their swarms flying in formation, about 500
// food items and 100 bullets in the air, through the real trigger world, beside a
// flat-array kernel that does only the formation arithmetic for the same escorts.
//   BM_MatchStep/N      the whole fixed step (skiffs, live food and bullets, triggers)
//   BM_MatchGameStep/N  the same without the trigger world's pass
//   BM_MatchTriggers/N  the trigger world's pass alone
//   BM_FormationKernel/N the formation arithmetic over flat arrays
// N is the escort count of every skiff: 1128 (full load) and 300 (a typical match).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/ConfigData.h"
#include "content/templates/MatchTemplates.h"
#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "game/match/FactoryMgr.h"
#include "game/match/FormationKernel.h"
#include "game/match/MatchContext.h"

namespace {

constexpr int kSkiffs = 10;
constexpr int kFood = 500;
constexpr int kBullets = 100;
constexpr float kRing = 38.0f;  // begin points, inside the 50-unit arena: neighbouring swarms just touch

class LiveStepper : public engine::Behaviour {
 public:
  FactoryMgr* factory = nullptr;
  void FixedUpdate() override {
    if (factory) factory->FixedUpdateLive();
  }
};

struct Match {
  content::ConfigData cfg;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  MatchContext match;
  std::unique_ptr<FactoryMgr> factory;
  std::vector<SkiffBase*> skiffs;
  int escorts;
  int next = 0;
  double realNow = 0;

  explicit Match(int n) : escorts(n) {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    if (!content::LoadConfigData(content::DataDir(), cfg).empty()) std::abort();
    engine::Random::InitState(11);
    match.hooks.SkiffCfg = &cfg.skiff;
    match.hooks.mainCfg = &cfg.main;
    match.hooks.shopSkillCfg = &cfg.shopSkill;
    match.hooks.UserCfg = &cfg.user;
    match.hooks.Status = SBGameStatus::GameStatus::Play;
    cfg.main.currentRadius = 50.0f;
    content::RegisterMatchTemplates(cfg.skiff, cfg.map);
    factory = std::make_unique<FactoryMgr>(match);
    engine::GameObject::Create("Stepper")->AddComponent<LiveStepper>()->factory = factory.get();
    for (int i = 0; i < kSkiffs; ++i) {
      SkiffBase* s = i == 0 ? factory->CreatPlayer() : factory->CreatBot();
      const float a = static_cast<float>(i + 1) * 0.62831855f;
      s->GetTransform().SetPosition({kRing * std::cos(a), 0, kRing * std::sin(a)});
      s->GetTransform().SetEulerAngles({0, static_cast<float>(i) * 36.0f, 0});
      s->SetSkinMaterials(i % 5, i);
      s->status = SkiffStatus::Alive;
      s->cfg.moveStructs.chaseSpeed = s->cfg.moveStructs.speed;
      s->shootCD = 1e9f;  // the bullets in the air are kept at kBullets by TopUp, not by the ranges
      s->SpwnAirChilds(n);
      skiffs.push_back(s);
    }
    TopUp();
    app.Frame();                          // creation and start calls
    for (int i = 0; i < 60; ++i) Step();  // settle the swarms and the contacts
  }

  ~Match() {
    factory->ClearAll();
    app.Frame();
    factory.reset();
  }

  // What the rest of the match does between steps: steering turns the leads, swarms that
  // lost escorts eat again, scattered food and fire keep coming.
  void TopUp() {
    // One 0.02 s frame of clock and routines (the escorts' trail waits) per step.
    realNow += 0.02;
    engine::Time::BeginFrame(0.02f, realNow);
    engine::Scene::Current().Routines().RunFramePhase();
    for (SkiffBase* s : skiffs) {
      s->GetTransform().Rotate(glm::vec3(0, 1, 0), 1.5f, engine::Space::World);
      while (s->childAirPlaneCount() < escorts) s->AddSkiffChild();
    }
    while (factory->FoodFactory.ActiveList.size() < kFood) {
      const glm::vec2 p = engine::Random::InsideUnitCircle() * 45.0f;
      FoodBase* food = factory->FoodFactory.SpawnObject(FactoryMgr::FoodPath, glm::vec3(p.x, 0, p.y));
      food->GetTransform().SetLocalScale(glm::vec3(1));
      food->foodStatus = FoodBase::FoodStatus::OnGround;
    }
    // Without the trigger pass nothing eats, while shot escorts keep dropping food: the
    // oldest surplus goes back so that the load stays the same however long the run.
    while (factory->FoodFactory.ActiveList.size() > kFood) {
      FoodBase* oldest = factory->FoodFactory.ActiveList.front().Get();
      if (!oldest) {
        factory->FoodFactory.ActiveList.erase(factory->FoodFactory.ActiveList.begin());
        continue;
      }
      factory->FoodFactory.Recycle(oldest->ResPath, oldest);
    }
    for (int guard = 0; factory->BulletBaseFactory.ActiveList.size() < kBullets && guard < kBullets;
         ++guard) {
      SkiffBase* from = skiffs[static_cast<size_t>(next % kSkiffs)];
      SkiffBase* to = skiffs[static_cast<size_t>((next + 3) % kSkiffs)];
      ++next;
      TargetTransform t = to->OnGetTransform();
      if (t.Target && from->childAirPlaneCount() > 0)
        from->ShotBullet(t, from->skiffChildrenList[0]->GetTransform().Position());
    }
  }

  void Step() {
    TopUp();
    engine::Scene& scene = engine::Scene::Current();
    engine::Time::BeginFixedStep();
    scene.RunStarts();
    scene.RunFixedUpdate();
    scene.Physics().Step();
    engine::Time::EndFixedStep();
  }
  // The measured steps, out of line so that callgrind can collect them alone (past the settling).
  [[gnu::noinline]] void TimedStep() { Step(); }
  [[gnu::noinline]] void TimedGameStep() {
    TopUp();
    engine::Scene& scene = engine::Scene::Current();
    engine::Time::BeginFixedStep();
    scene.RunStarts();
    scene.RunFixedUpdate();
    engine::Time::EndFixedStep();
  }
};

void Counters(benchmark::State& state, Match& m) {
  size_t contacts = engine::Scene::Current().Physics().ContactCount();
  state.counters["escorts"] = static_cast<double>(m.escorts * kSkiffs);
  state.counters["food"] = static_cast<double>(m.factory->FoodFactory.ActiveList.size());
  state.counters["bullets"] = static_cast<double>(m.factory->BulletBaseFactory.ActiveList.size());
  state.counters["contacts"] = static_cast<double>(contacts);
}

void BM_MatchStep(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Match m(static_cast<int>(state.range(0)));
  for (auto _ : state) m.TimedStep();
  Counters(state, m);
}

void BM_MatchGameStep(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Match m(static_cast<int>(state.range(0)));
  for (auto _ : state) m.TimedGameStep();
  Counters(state, m);
}

void BM_MatchTriggers(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Match m(static_cast<int>(state.range(0)));
  engine::Scene& scene = engine::Scene::Current();
  for (auto _ : state) {
    state.PauseTiming();
    m.TopUp();
    engine::Time::BeginFixedStep();
    scene.RunStarts();
    scene.RunFixedUpdate();
    engine::Time::EndFixedStep();
    state.ResumeTiming();
    scene.Physics().Step();
  }
  Counters(state, m);
}

// The formation arithmetic alone for the same number of escorts: flat arrays of
// positions, rotations and slots, one frame per skiff, four escorts at a time.
struct Kernel {
  int n;
  std::vector<float> sx, sy, sz;
  std::vector<float> pos[3], rot[4];
  std::vector<glm::vec3> leadPos;
  std::vector<float> yaw;
  float t = 0;

  explicit Kernel(int escorts) : n(escorts), leadPos(kSkiffs), yaw(kSkiffs) {
    engine::Random::InitState(5);
    for (float rad = 0.1f; rad < 12.0f; rad += 0.25f) {
      const int k = static_cast<int>(std::floor(rad * 4));
      for (int i = 1; i <= k; ++i) {
        const float a = 2 * 3.14159265f / static_cast<float>(k) * static_cast<float>(i);
        sx.push_back(std::cos(a) * rad + engine::Random::Range(-0.5f, 0.5f));
        sy.push_back(engine::Random::Range(-0.2f, 0.2f));
        sz.push_back(std::sin(a) * rad + engine::Random::Range(-0.8f, 0.8f));
      }
    }
    const size_t all = static_cast<size_t>(n * kSkiffs);
    for (auto& v : pos) v.assign(all, 0.0f);
    for (auto& v : rot) v.assign(all, 0.0f);
    rot[3].assign(all, 1.0f);
    for (int s = 0; s < kSkiffs; ++s) {
      const float a = static_cast<float>(s + 1) * 0.62831855f;
      leadPos[static_cast<size_t>(s)] = {kRing * std::cos(a), 0, kRing * std::sin(a)};
      yaw[static_cast<size_t>(s)] = static_cast<float>(s) * 36.0f;
    }
    for (int i = 0; i < 60; ++i) Step();  // settle, as the match does: escorts turned along their moves
  }

  [[gnu::noinline]] void TimedStep() { Step(); }

  void Step() {
    t += 0.02f;
    const formation::Slots slots{sx.data(), sy.data(), sz.data()};
    for (int s = 0; s < kSkiffs; ++s) {
      const size_t si = static_cast<size_t>(s);
      yaw[si] += 1.5f;
      const glm::quat q = glm::angleAxis(glm::radians(yaw[si]), glm::vec3(0, 1, 0));
      const glm::vec3 fwd = q * glm::vec3(0, 0, 1);
      leadPos[si] += fwd * 0.1f;
      formation::Frame f;
      f.basis = glm::mat3_cast(q);
      f.origin = leadPos[si] - fwd * 0.5f;
      f.upY = glm::vec3(0, 0.5f, 0);
      f.fwdZ = glm::vec3(0);
      f.follow = 0.4f;
      const glm::vec3 side = (q * glm::vec3(1, 0, 0)) * (std::cos(t) * 0.5f);
      formation::Wave wave(t);
      const size_t o = si * static_cast<size_t>(n);
      const formation::Poses p{pos[0].data() + o, pos[1].data() + o, pos[2].data() + o, rot[0].data() + o,
                               rot[1].data() + o, rot[2].data() + o, rot[3].data() + o};
      const size_t count = static_cast<size_t>(n);
      size_t i = 0;
      for (; i + 4 <= count; i += 4) {
        float w[4];
        for (float& v : w) v = wave.Value(), wave.Advance();
        formation::StepFour(f, slots, w, side, p, i);
      }
      for (; i < count; ++i) {
        formation::StepOne(f, slots, wave.Value(), side, p, i);
        wave.Advance();
      }
    }
    for (auto& v : pos) benchmark::DoNotOptimize(v.data());
    for (auto& v : rot) benchmark::DoNotOptimize(v.data());
  }
};

void BM_FormationKernel(benchmark::State& state) {
  Kernel k(static_cast<int>(state.range(0)));
  for (auto _ : state) k.TimedStep();
  state.counters["escorts"] = static_cast<double>(k.n * kSkiffs);
}

}  // namespace

BENCHMARK(BM_FormationKernel)->Arg(1128)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchStep)->Arg(1128)->Arg(300)->Unit(benchmark::kMicrosecond);
// What real rounds see: 0 to 120 escorts a skiff.
BENCHMARK(BM_MatchStep)->DenseRange(0, 120, 10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchTriggers)->DenseRange(0, 120, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchGameStep)->Arg(1128)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchTriggers)->Arg(1128)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
