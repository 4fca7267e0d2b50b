// The object model through the real frame loop: call order, activation, deferred destruction.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/assets/Templates.h"
#include "engine/time/Time.h"
#include "tests/support/Probe.h"

using engine::App;
using engine::GameObject;
using test::Journal;
using test::Probe;

namespace {

struct LoopFixture : ::testing::Test {
  Journal j;  // outlives the app, whose tear-down still reports to it
  App app{std::make_unique<engine::HeadlessBackend>(50)};  // 50 fps: exactly one fixed step a frame
};

TEST_F(LoopFixture, FirstFrameRunsCallsInLoopOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Probe>(j, "a");
  // Awake and OnEnable have already run inside AddComponent; Start and the update calls wait for
  // the frame.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  app.Frame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                               "a.Update", "a.LateUpdate"}));
}

TEST_F(LoopFixture, InactiveParentHoldsBackAwakeAndTogglesChildren) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  child->AddComponent<Probe>(j, "c");
  // With an inactive parent even Awake is held back, so a component may exist for a long time
  // before its first call.
  EXPECT_TRUE(j.lines.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  j.Clear();
  parent->SetActive(false);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnDisable"}));
  app.Frame();
  EXPECT_EQ(j.With("c.Update").size(), 0u);
}

// An object with more behaviours and children than a walk keeps on the stack: every one is
// reached in order, and one destroyed by an earlier callback of the same walk is passed over.
TEST_F(LoopFixture, DeactivationReachesManyBehavioursAndChildrenAndSkipsOnesDestroyedMeanwhile) {
  // Destroys another behaviour of the same object from within the deactivation walk, the case a
  // walk over a plain list of pointers would get wrong.
  struct Killer : engine::Behaviour {
    engine::Ref<engine::Behaviour> victim;
    Journal* j = nullptr;
    void OnDisable() override {
      j->Add("killer.OnDisable");
      engine::Destroy(victim.Get());
    }
  };
  GameObject* parent = GameObject::Create("p");
  std::vector<Probe*> probes;
  for (int i = 0; i < 12; ++i) {
    // Added just before p9, so the killer sits between p8 and p9 and its victim, p11, is still
    // ahead of the walk when it is destroyed.
    if (i == 9) parent->AddComponent<Killer>()->j = &j;
    probes.push_back(parent->AddComponent<Probe>(j, "p" + std::to_string(i)));
  }
  parent->GetComponent<Killer>()->victim = probes[11];
  for (int i = 0; i < 12; ++i) {
    GameObject* child = GameObject::Create("c" + std::to_string(i), &parent->GetTransform());
    child->AddComponent<Probe>(j, "c" + std::to_string(i));
  }
  app.Frame();
  j.Clear();
  parent->SetActive(false);
  std::vector<std::string> want;
  // Behaviours come first, in the order they were added, and then the children. p11 has no line at
  // all: destroyed while the walk was under way, it does not even get OnDisable from it.
  for (int i = 0; i < 9; ++i) want.push_back("p" + std::to_string(i) + ".OnDisable");
  want.push_back("killer.OnDisable");
  want.push_back("p9.OnDisable");
  want.push_back("p10.OnDisable");
  for (int i = 0; i < 12; ++i) want.push_back("c" + std::to_string(i) + ".OnDisable");
  EXPECT_EQ(j.lines, want);
  j.Clear();
  parent->SetActive(true);
  // One OnEnable each for p0 to p10 makes 11. No frame has run since the destruction, so p11 is
  // only marked and must be left out by that mark.
  EXPECT_EQ(j.With("p").size(), 11u);  // p11 is going: it is not enabled again
  EXPECT_EQ(j.With("c").size(), 12u);
}

TEST_F(LoopFixture, DisabledBehaviourStartsWhenEnabled) {
  GameObject* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>(j, "a");
  // Disabled after Awake and OnEnable but before any frame, so Start is still owed. It is put off
  // until the behaviour is enabled, not lost.
  p->SetEnabled(false);
  app.Frame();
  EXPECT_TRUE(j.With("a.Start").empty());
  p->SetEnabled(true);
  app.Frame();
  EXPECT_EQ(j.With("a.Start").size(), 1u);
  EXPECT_EQ(j.With("a.Update").size(), 1u);
}

TEST_F(LoopFixture, DestructionIsDeferredRecursiveAndEmptiesRefs) {
  GameObject* parent = GameObject::Create("p");
  parent->AddComponent<Probe>(j, "p");
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  auto* cp = child->AddComponent<Probe>(j, "c");
  // Both references are to the child, while only the parent is destroyed below, so their emptying
  // shows that destruction reaches down the tree.
  engine::Ref<Probe> ref(cp);
  engine::Ref<GameObject> childRef(child);
  app.Frame();
  j.Clear();
  engine::Destroy(parent);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  app.Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // The journal was cleared before Destroy, so this covers the very frame in which the objects are
  // removed: marked objects get no Update in it.
  EXPECT_EQ(j.With("p.Update").size(), 0u);  // destroyed objects take no more calls
  EXPECT_EQ(j.With("c.OnDisable").size(), 1u);
  EXPECT_EQ(j.With("c.OnDestroy").size(), 1u);
  EXPECT_EQ(app.GetScene().ObjectCount(), 0u);
}

TEST_F(LoopFixture, FindByNameAndPath) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* main = GameObject::Create("Main", &root->GetTransform());
  GameObject::Create("Top", &main->GetTransform());
  EXPECT_EQ(app.GetScene().Find("Canvas"), root);
  EXPECT_EQ(app.GetScene().Find("Canvas/Main/Top")->Name(), "Top");
  EXPECT_EQ(root->GetTransform().Find("Main"), &main->GetTransform());
  EXPECT_EQ(app.GetScene().Find("Nope"), nullptr);
  main->SetActive(false);
  // The object still exists, but a path lookup in the scene passes over inactive ones, so null
  // here does not mean destroyed.
  EXPECT_EQ(app.GetScene().Find("Canvas/Main"), nullptr);
}

TEST_F(LoopFixture, TemplateTreeIsCompleteBeforeAwake) {
  struct Reader : engine::Behaviour {
    // -1 tells an Awake that never ran from one that ran and found no children.
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = GetTransform().ChildCount(); }
  };
  engine::Templates::Register("Test/Tree", [](engine::Transform* parent) {
    GameObject* root = GameObject::Create("Tree", parent);
    // Reader is added before Leaf exists. Were Awake run at once, as it is for a plain
    // AddComponent on an active object, it would count 0 children; the 1 expected below shows that
    // it waits until the whole tree is built.
    root->AddComponent<Reader>();
    GameObject::Create("Leaf", &root->GetTransform());
    return root;
  });
  GameObject* tree = engine::Templates::Instantiate("Test/Tree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetComponent<Reader>()->childrenAtAwake, 1);
  EXPECT_EQ(engine::Templates::Instantiate("Test/Missing"), nullptr);
}

TEST_F(LoopFixture, PauseResumeQuit) {
  GameObject::Create("a")->AddComponent<Probe>(j, "a");
  app.SetPaused(true);
  app.SetPaused(false);
  app.Quit();
  app.Frame();
  // Each change is reported exactly once, and pausing and resuming before the first frame still
  // reaches the behaviour.
  EXPECT_EQ(j.With("a.Pause").size(), 1u);
  EXPECT_EQ(j.With("a.Resume").size(), 1u);
  EXPECT_EQ(j.With("a.Quit").size(), 1u);
}

}  // namespace
