// A behaviour takes part in the loop calls its type overrides, found when it is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/app/App.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/FramesDrawn.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/LoopCallsCheck.h"
#include "tests/support/Probe.h"

namespace {

using engine::Behaviour;

// Notes each loop call under its tag; overrides none of them itself.
class Noting : public Behaviour {
 public:
  Noting(test::Journal& j, std::string tag) : journal_(j), tag_(std::move(tag)) {}

 protected:
  void Note(const char* call) { journal_.Add(tag_ + "." + call); }

 private:
  test::Journal& journal_;
  std::string tag_;
};

class OwnFixed : public Noting {
 public:
  using Noting::Noting;
  void FixedUpdate() override { Note("FixedUpdate"); }
};

class MidUpdate : public Noting {
 public:
  using Noting::Noting;
  void Update() override { Note("Update"); }
};
class FromMid : public MidUpdate {
 public:
  using MidUpdate::MidUpdate;
};
class FromMidPlusLate : public MidUpdate {
 public:
  using MidUpdate::MidUpdate;
  void LateUpdate() override { Note("LateUpdate"); }
};

class FinalLate final : public Noting {
 public:
  using Noting::Noting;
  void LateUpdate() final { Note("LateUpdate"); }
};

class PrivateFixed : public Noting {
 public:
  using Noting::Noting;

 private:
  void FixedUpdate() override { Note("FixedUpdate"); }
};

class Nothing : public Noting {
 public:
  using Noting::Noting;
};

class AllButUpdate : public test::Probe {
 public:
  AllButUpdate(test::Journal& j, std::string tag) : Probe(j, std::move(tag)) { SkipLoopCalls(kUpdate); }
};

TEST(LoopCalls, EachTypeGetsTheCallsItOverrides) {
  struct Case {
    const char* tag;
    std::function<Behaviour*(engine::GameObject&, test::Journal&)> add;
    uint8_t calls;
    std::vector<std::string> lines;
  };
  auto add = []<class T>() {
    return [](engine::GameObject& go, test::Journal& j) -> Behaviour* { return go.AddComponent<T>(j, "x"); };
  };
  const Case cases[] = {
      {"own", add.operator()<OwnFixed>(), Behaviour::kFixedUpdate, {"x.FixedUpdate"}},
      {"intermediate base", add.operator()<FromMid>(), Behaviour::kUpdate, {"x.Update"}},
      {"intermediate and own",
       add.operator()<FromMidPlusLate>(),
       Behaviour::kUpdate | Behaviour::kLateUpdate,
       {"x.Update", "x.LateUpdate"}},
      {"final", add.operator()<FinalLate>(), Behaviour::kLateUpdate, {"x.LateUpdate"}},
      {"private", add.operator()<PrivateFixed>(), Behaviour::kFixedUpdate, {"x.FixedUpdate"}},
      {"none", add.operator()<Nothing>(), 0, {}},
      {"all",
       add.operator()<test::Probe>(),
       Behaviour::kAllLoopCalls,
       {"x.FixedUpdate", "x.Update", "x.LateUpdate"}},
      {"skipped",
       add.operator()<AllButUpdate>(),
       Behaviour::kFixedUpdate | Behaviour::kLateUpdate,
       {"x.FixedUpdate", "x.LateUpdate"}},
  };
  for (const Case& c : cases) {
    test::Journal j;
    engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
    engine::GameObject* go = engine::GameObject::Create("x");
    // Added to an active object and to one that is built inactive and switched on later.
    Behaviour* now = c.add(*go, j);
    engine::GameObject* later = engine::GameObject::Create("y");
    later->SetActive(false);
    Behaviour* then = c.add(*later, j);
    later->SetActive(true);
    app.Frame();
    j.Clear();
    app.Frame();
    std::vector<std::string> twice;
    for (const std::string& line : c.lines) twice.insert(twice.end(), 2, line);
    std::vector<std::string> calls;
    for (const char* call : {"x.FixedUpdate", "x.Update", "x.LateUpdate"}) {
      for (const std::string& line : j.lines)
        if (line == call) calls.push_back(line);
    }
    EXPECT_EQ(calls, twice) << c.tag;
    EXPECT_EQ(now->LoopCalls(), c.calls) << c.tag;
    EXPECT_EQ(then->LoopCalls(), c.calls) << c.tag;
  }
}

// The engine's drawn components step nothing of their own; one derived from them that adds a
// FixedUpdate gets it, and so does one derived from a particle system in a run that draws no
// frames (its Update is left out there).
template <class Base>
class DrawnComponentLoopCalls : public ::testing::Test {};
using DrawnComponents =
    ::testing::Types<engine::SphereCollider, engine::BoxCollider, engine::TrailRenderer, engine::BlobShadow,
                     engine::TextMesh, engine::MeshRenderer, engine::ParticleSystem>;
TYPED_TEST_SUITE(DrawnComponentLoopCalls, DrawnComponents);

TYPED_TEST(DrawnComponentLoopCalls, SteppedOnlyWhenADerivedTypeAddsAStep) {
  for (bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "frames drawn" : "no frames drawn");
    engine::FramesDrawn::Set(drawn);
    const bool ownUpdate = std::is_same_v<TypeParam, engine::ParticleSystem> && drawn;
    test::ExpectADerivedFixedUpdateCalled<TypeParam>(ownUpdate ? Behaviour::kUpdate : 0);
  }
  engine::FramesDrawn::Set(true);
}

class Silent : public Behaviour {};

class Counter : public Behaviour {
 public:
  explicit Counter(std::vector<int>& log, int id) : log_(log), id_(id) {}
  void FixedUpdate() override { log_.push_back(id_); }

 private:
  std::vector<int>& log_;
  int id_;
};

// Callers scattered among a hundred behaviours that want nothing are each called once a
// step, in creation order.
TEST(LoopCalls, CallersAtBlockEdgesAmongSilentOnesAreEachCalledOnce) {
  std::vector<int> log;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  const std::vector<int> callers{0, 7, 8, 31, 32, 33, 63, 64, 95, 100};
  engine::GameObject* go = engine::GameObject::Create("many");
  for (int i = 0; i <= 100; ++i) {
    if (std::find(callers.begin(), callers.end(), i) != callers.end()) {
      go->AddComponent<Counter>(log, i);
    } else {
      go->AddComponent<Silent>();
    }
  }
  app.Frame();
  log.clear();
  app.Frame();
  EXPECT_EQ(log, callers);
}

// Callers that come and go, hundreds at a time, so that the scene tidies its lists between
// steps: the ones left are still called once a step in creation order, and one destroyed
// by an earlier caller during the walk is not called.
class Killer : public Behaviour {
 public:
  engine::Component* victim = nullptr;
  void FixedUpdate() override {
    if (victim) engine::DestroyImmediate(victim);
    victim = nullptr;
  }
};

TEST(LoopCalls, CallersThatComeAndGoKeepTheirOrder) {
  std::vector<int> log;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::GameObject* go = engine::GameObject::Create("churn");
  Killer* killer = go->AddComponent<Killer>();
  // Many that want nothing: the callers' list is tidied long before the whole list is.
  for (int i = 0; i < 5000; ++i) go->AddComponent<Silent>();
  std::vector<std::pair<int, Counter*>> alive;
  int next = 0;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 400; ++i) {
      alive.emplace_back(next, go->AddComponent<Counter>(log, next));
      ++next;
      go->AddComponent<Silent>();
    }
    app.Frame();
    // Keep every seventh caller, destroy the rest.
    std::vector<std::pair<int, Counter*>> kept;
    for (size_t i = 0; i < alive.size(); ++i) {
      if (i % 7 == 0) {
        kept.push_back(alive[i]);
      } else {
        engine::Destroy(alive[i].second);
      }
    }
    alive = kept;
    app.Frame();
    killer->victim = alive[1].second;
    alive.erase(alive.begin() + 1);
    log.clear();
    app.Frame();
    std::vector<int> expected;
    for (const auto& [id, counter] : alive) expected.push_back(id);
    EXPECT_EQ(log, expected) << "round " << round;
  }
}

}  // namespace
