// Behaviours that declare the loop calls they take part in get only those.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/app/App.h"
#include "support/Probe.h"

namespace {

class LateOnly : public test::Probe {
 public:
  LateOnly(test::Journal& j, std::string tag) : Probe(j, std::move(tag)) { SetLoopCalls(kLateUpdate); }
};

TEST(LoopCalls, DeclaredCallsOnlyAndOthersUnchanged) {
  test::Journal j;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::GameObject* go = engine::GameObject::Create("x");
  go->AddComponent<LateOnly>(j, "late");
  go->AddComponent<test::Probe>(j, "all");
  app.Frame();
  j.Clear();
  app.Frame();
  EXPECT_EQ(j.With("late"), std::vector<std::string>{"late.LateUpdate"});
  EXPECT_EQ(j.With("all"), (std::vector<std::string>{"all.FixedUpdate", "all.Update", "all.LateUpdate"}));
}

class Silent : public engine::Behaviour {
 public:
  Silent() { SetLoopCalls(0); }
};

class Counter : public engine::Behaviour {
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
class Killer : public engine::Behaviour {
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
