// Behaviours that declare the loop calls they take part in get only those.
#include <gtest/gtest.h>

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

}  // namespace
