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

// The walk skips silent behaviours in blocks: callers on either side of every block edge,
// among a hundred that want nothing, are each called once a step, in creation order.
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

}  // namespace
