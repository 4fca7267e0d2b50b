// The live list of a behaviour type holds exactly the instances that are active and
// enabled, with their scene and layer bit, through every change of state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/object/LiveList.h"
#include "engine/object/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::GameObject;

// The smallest behaviour that keeps itself in a live list. slot_ is its index in the list and -1
// while it is not there; the list updates it through the reference passed in, so nothing else may
// write to it. The destructor leaves the list, so no entry outlives its item.
class Tracked : public engine::Behaviour {
 public:
  ~Tracked() override { engine::LiveList<Tracked>::Leave(slot_); }

 private:
  void OnLiveStateChanged() override { engine::LiveList<Tracked>::Refresh(this, slot_); }
  int32_t slot_ = -1;
};

// The result points into the list's own array, where entries may move, so the tests look it up
// again after each change instead of keeping it.
const engine::LiveList<Tracked>::Entry* EntryOf(const Tracked* t) {
  for (const auto& e : engine::LiveList<Tracked>::Entries()) {
    if (e.item == t) return &e;
  }
  return nullptr;
}

class LiveLists : public ::testing::Test {
 protected:
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
};

TEST_F(LiveLists, FollowEnablingActivityReparentingAndDestruction) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* go = GameObject::Create("go", &parent->GetTransform());
  GameObject* elsewhere = GameObject::Create("elsewhere");
  Tracked* t = go->AddComponent<Tracked>();
  Tracked* other = elsewhere->AddComponent<Tracked>();
  // The steps build on one another and must stay in order. For example, the move back under the
  // inactive parent is what makes the following step, activating that parent, bring the entry
  // back.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool live;
  } steps[] = {
      {"added to an active object", [] {}, true},
      {"disabled", [&] { t->SetEnabled(false); }, false},
      {"enabled again", [&] { t->SetEnabled(true); }, true},
      {"object deactivated", [&] { go->SetActive(false); }, false},
      {"re-enabled while its object is inactive", [&] { t->SetEnabled(false), t->SetEnabled(true); }, false},
      {"object activated", [&] { go->SetActive(true); }, true},
      {"parent deactivated", [&] { parent->SetActive(false); }, false},
      {"moved under an active parent", [&] { go->GetTransform().SetParent(&elsewhere->GetTransform()); },
       true},
      {"moved back under the inactive parent", [&] { go->GetTransform().SetParent(&parent->GetTransform()); },
       false},
      {"parent activated", [&] { parent->SetActive(true); }, true},
      {"marked for destruction", [&] { engine::Destroy(t); }, false},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(EntryOf(t) != nullptr, s.live) << s.what;
    EXPECT_EQ(t->IsActiveAndEnabled(), s.live) << s.what;
    // The others' entries keep pointing at their own items as this one comes and goes.
    ASSERT_NE(EntryOf(other), nullptr) << s.what;
    // The slot stored in the item must equal the entry's position in the array. If the entry at 0
    // left and this one moved from 1 to 0, its slot would have to read 0 as well, or a later
    // removal would hit the wrong entry.
    EXPECT_EQ(*EntryOf(other)->slot, EntryOf(other) - engine::LiveList<Tracked>::Entries().data()) << s.what;
  }
  app.Frame();
  EXPECT_EQ(EntryOf(t), nullptr);
  // Takes `other` with it, the last instance, so the list must now be empty.
  engine::DestroyImmediate(elsewhere);
  EXPECT_TRUE(engine::LiveList<Tracked>::Entries().empty());
}

TEST_F(LiveLists, HeldBackUntilConstructionEndsAndCarryTheLayerAndScene) {
  engine::Scene& scene = engine::Scene::Current();
  // Between Begin and EndConstruction new components are not awoken, and a behaviour that has not
  // awoken must not be listed, though it is active and enabled.
  scene.BeginConstruction();
  GameObject* go = GameObject::Create("built");
  Tracked* t = go->AddComponent<Tracked>();
  EXPECT_EQ(EntryOf(t), nullptr);  // not awoken yet
  scene.EndConstruction();
  ASSERT_NE(EntryOf(t), nullptr);
  EXPECT_EQ(EntryOf(t)->scene, &scene);
  // A new object is on layer 0, whose bit is 1 << 0 = 1.
  EXPECT_EQ(EntryOf(t)->layers, 1u);

  // The entry holds a copy of the layer bit, so SetLayer has to refresh it while the behaviour
  // stays live; layer 5 gives 32.
  go->SetLayer(5);
  EXPECT_EQ(EntryOf(t)->layers, 1u << 5);
  go->SetLayer(40);  // outside the mask: seen by every camera
  EXPECT_EQ(EntryOf(t)->layers, ~0u);
}

TEST_F(LiveLists, RenderersKeepTheirOwnList) {
  auto* r = GameObject::Create("r")->AddComponent<engine::MeshRenderer>();
  // Fetches the list anew on each call and compares addresses only, without reading through r.
  auto live = [&] {
    const auto& l = engine::RenderList<engine::MeshRenderer>::Live();
    return std::any_of(l.begin(), l.end(), [&](const auto& e) { return e.item == r; });
  };
  EXPECT_TRUE(live());
  r->SetEnabled(false);
  EXPECT_FALSE(live());
  r->SetEnabled(true);
  // r is gone after this, so instead of looking for it the loop checks that each remaining entry
  // refers to a live renderer.
  engine::DestroyImmediate(&r->GetGameObject());
  for (const auto& e : engine::RenderList<engine::MeshRenderer>::Live())
    EXPECT_TRUE(e.item->IsActiveAndEnabled());
}

}  // namespace
