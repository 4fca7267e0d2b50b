// Trigger contacts through the real loop: enter / stay / exit on both objects, their order,
// shapes under rotation and scale, ending contacts by disabling, deactivating, destroying
// or ignoring, and callbacks that change the world while it delivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "engine/app/App.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/Probe.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::SphereCollider;
using test::Journal;

namespace {

class TriggerProbe : public engine::Behaviour {
 public:
  TriggerProbe(Journal& j, std::string tag) : journal(j), tag(std::move(tag)) {}
  Journal& journal;
  std::string tag;
  std::function<void(Collider&)> onEnter, onStay;
  void OnTriggerEnter(Collider& o) override {
    journal.Add(tag + ".Enter:" + o.Name());
    if (onEnter) onEnter(o);
  }
  void OnTriggerStay(Collider& o) override {
    journal.Add(tag + ".Stay:" + o.Name());
    if (onStay) onStay(o);
  }
  void OnTriggerExit(Collider& o) override { journal.Add(tag + ".Exit:" + o.Name()); }
};

using Lines = std::vector<std::string>;

struct TriggerFixture : ::testing::Test {
  Journal j;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // one fixed step a frame
  PhysicsWorld& world = app.GetScene().Physics();

  template <class T = SphereCollider>
  T* Make(const std::string& name, glm::vec3 pos, bool trigger, float size = 0.5f, bool probe = true) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(pos);
    T* c;
    if constexpr (std::is_same_v<T, SphereCollider>) {
      c = go->AddComponent<SphereCollider>(size, trigger);
    } else {
      c = go->AddComponent<BoxCollider>(glm::vec3(size), trigger);
    }
    if (probe) go->AddComponent<TriggerProbe>(j, name);
    return c;
  }
  Lines Step() {
    j.Clear();
    app.Frame();
    return j.lines;
  }
  // Moves `c` along the ground from `target`'s position, `degrees` round, to where it first
  // stops overlapping `target` (within `far`): left a hair inside that edge or a hair outside.
  static void PlaceAtEdge(Collider& c, Collider& target, float degrees, float far, bool inside) {
    const float a = glm::radians(degrees);
    const glm::vec3 from = target.GetTransform().Position(), dir(std::cos(a), 0, std::sin(a));
    engine::Transform& t = c.GetTransform();
    float lo = 0, hi = far;
    for (int k = 0; k < 40; ++k) {
      const float mid = (lo + hi) * 0.5f;
      t.SetPosition(from + dir * mid);
      (c.Overlaps(target) ? lo : hi) = mid;
    }
    t.SetPosition(from + dir * (inside ? lo : hi));
  }
  // A box trigger turned about the vertical and a ball trigger beside it.
  struct BoxAndBall {
    BoxCollider* box;
    SphereCollider* ball;
  };
  BoxAndBall MakeBoxAndBall(float yaw, glm::vec3 boxSize, glm::vec3 ballAt, float ballRadius) {
    GameObject* boxGo = GameObject::Create("box");
    boxGo->GetTransform().SetEulerAngles({0, yaw, 0});
    GameObject* ballGo = GameObject::Create("ball");
    ballGo->GetTransform().SetPosition(ballAt);
    return {boxGo->AddComponent<BoxCollider>(boxSize, true),
            ballGo->AddComponent<SphereCollider>(ballRadius, true)};
  }
};

TEST_F(TriggerFixture, EnterThenStayThenExitOnBothObjectsInRegistrationOrder) {
  SphereCollider* t = Make("T", {0, 0, 0}, true, 1.0f);
  SphereCollider* a = Make("A", {5, 0, 0}, false);
  SphereCollider* b = Make("B", {0, 0, 1.2f}, false);  // non-triggers touching each other: nothing
  Make("C", {0.2f, 0, 1.2f}, false);
  t->GetGameObject().AddComponent<TriggerProbe>(j, "T2");  // every behaviour on the object hears it
  EXPECT_EQ(Step(), (Lines{"T.Enter:B", "T2.Enter:B", "B.Enter:T", "T.Enter:C", "T2.Enter:C", "C.Enter:T"}));

  a->GetTransform().SetPosition({1.4f, 0, 0});
  EXPECT_EQ(Step(), (Lines{"T.Enter:A", "T2.Enter:A", "A.Enter:T", "T.Stay:B", "T2.Stay:B", "B.Stay:T",
                           "T.Stay:C", "T2.Stay:C", "C.Stay:T"}));
  b->GetTransform().SetPosition({0, 0, 9});
  EXPECT_EQ(Step(), (Lines{"T.Stay:A", "T2.Stay:A", "A.Stay:T", "T.Exit:B", "T2.Exit:B", "B.Exit:T",
                           "T.Stay:C", "T2.Stay:C", "C.Stay:T"}));
  EXPECT_TRUE(world.IsTouching(*t, *a));
  EXPECT_FALSE(world.IsTouching(*t, *b));
  EXPECT_EQ(world.ContactCount(), 2u);
}

TEST_F(TriggerFixture, TwoTriggersTouchOnceAndStayUntilApart) {
  SphereCollider* a = Make("A", {0, 0, 0}, true);
  Make("B", {0.9f, 0, 0}, true);
  EXPECT_EQ(Step(), (Lines{"A.Enter:B", "B.Enter:A"}));
  EXPECT_EQ(Step(), (Lines{"A.Stay:B", "B.Stay:A"}));
  a->GetTransform().SetPosition({-0.2f, 0, 0});  // 1.1 apart, radii sum 1
  EXPECT_EQ(Step(), (Lines{"A.Exit:B", "B.Exit:A"}));
  EXPECT_TRUE(Step().empty());
}

// Shapes are placed by position, rotation and lossy scale; touching counts.
TEST_F(TriggerFixture, ShapesFollowRotationAndScale) {
  struct Case {
    const char* what;
    std::function<Collider*(TriggerFixture&)> a, b;
    bool touching;
  };
  auto sphere = [](glm::vec3 p, float r, glm::vec3 parentScale = glm::vec3(1)) {
    return [=](TriggerFixture&) -> Collider* {
      GameObject* parent = GameObject::Create("P");
      parent->GetTransform().SetLocalScale(parentScale);
      GameObject* go = GameObject::Create("S", &parent->GetTransform());
      go->GetTransform().SetPosition(p);
      return go->AddComponent<SphereCollider>(r, true);
    };
  };
  auto box = [](glm::vec3 p, glm::vec3 size, float yaw, glm::vec3 scale = glm::vec3(1), bool trigger = true) {
    return [=](TriggerFixture&) -> Collider* {
      GameObject* go = GameObject::Create("B");
      go->GetTransform().SetPosition(p);
      go->GetTransform().SetEulerAngles({0, yaw, 0});
      go->GetTransform().SetLocalScale(scale);
      return go->AddComponent<BoxCollider>(size, trigger);
    };
  };
  const Case cases[] = {
      {"spheres exactly touching", sphere({0, 0, 0}, 0.5f), sphere({1, 0, 0}, 0.5f), true},
      {"spheres apart", sphere({0, 0, 0}, 0.5f), sphere({1.01f, 0, 0}, 0.5f), false},
      {"spheres apart in height only", sphere({0, 0, 0}, 1), sphere({0, 3, 0}, 0.5f), false},
      {"parent scale grows the radius", sphere({0, 0, 0}, 0.5f, glm::vec3(1, 3, 1)),
       sphere({1.9f, 0, 0}, 0.5f), true},
      {"box corner turned 45 degrees reaches out", box({0, 0, 0}, glm::vec3(2), 45),
       sphere({1.45f, 0, 0}, 0.1f), true},
      {"unturned box does not", box({0, 0, 0}, glm::vec3(2), 0), sphere({1.45f, 0, 0}, 0.1f), false},
      {"sphere near a box corner", box({0, 0, 0}, glm::vec3(2), 0), sphere({1.3f, 0, 1.3f}, 0.5f), true},
      {"sphere just off a box corner", box({0, 0, 0}, glm::vec3(2), 0), sphere({1.4f, 0, 1.4f}, 0.5f), false},
      {"scaled range box turned to +x reaches along x", box({0, 0, 0}, glm::vec3(1), 90, {2, 2, 10}),
       sphere({4.5f, 0, 0}, 0.1f), true},
      {"but not along z", box({0, 0, 0}, glm::vec3(1), 90, {2, 2, 10}), sphere({0, 0, 4.5f}, 0.1f), false},
      {"turned boxes whose bounds overlap but not they", box({0, 0, 0}, glm::vec3(2), 45),
       box({1.6f, 0, 1.6f}, glm::vec3(2), 45), false},
      {"turned boxes overlapping", box({0, 0, 0}, glm::vec3(2), 45), box({1.3f, 0, 1.3f}, glm::vec3(2), 45),
       true},
      {"box edge against a turned box", box({0, 0, 0}, glm::vec3(2), 0), box({2.3f, 0, 0}, glm::vec3(2), 45),
       true},
      {"two non-triggers never touch", box({0, 0, 0}, glm::vec3(2), 0, glm::vec3(1), false),
       box({0.5f, 0, 0}, glm::vec3(2), 0, glm::vec3(1), false), false},
  };
  for (const Case& c : cases) {
    Collider* a = c.a(*this);
    Collider* b = c.b(*this);
    app.Frame();
    EXPECT_EQ(world.IsTouching(*a, *b), c.touching) << c.what;
    if (a->isTrigger || b->isTrigger) {
      EXPECT_EQ(a->Overlaps(*b), c.touching) << c.what;
    }
    app.GetScene().Clear();
  }
}

TEST_F(TriggerFixture, EndingAContactByDisablingDeactivatingOrDestroying) {
  enum class End { Disable, Deactivate, DestroyObject, DestroyCollider };
  struct Case {
    End how;
    Lines atOnce;    // right after the action
    Lines endFrame;  // during the next frame
  };
  const Case cases[] = {
      {End::Disable, {"T.Exit:O", "O.Exit:T"}, {}},
      {End::Deactivate, {"T.Exit:O", "O.Exit:T"}, {}},
      {End::DestroyObject, {}, {"T.Exit:O"}},    // the destroyed side stays silent
      {End::DestroyCollider, {}, {"T.Exit:O"}},  // so does an object that only loses its collider
  };
  for (const Case& c : cases) {
    SphereCollider* t = Make("T", {0, 0, 0}, true);
    SphereCollider* o = Make("O", {0.5f, 0, 0}, false);
    engine::Ref<Collider> ref(o);
    Step();
    ASSERT_TRUE(world.IsTouching(*t, *o));
    j.Clear();
    switch (c.how) {
      case End::Disable:
        o->SetEnabled(false);
        break;
      case End::Deactivate:
        o->GetGameObject().SetActive(false);
        break;
      case End::DestroyObject:
        engine::Destroy(&o->GetGameObject());
        break;
      case End::DestroyCollider:
        engine::Destroy(o);
        break;
    }
    EXPECT_EQ(j.lines, c.atOnce) << static_cast<int>(c.how);
    EXPECT_EQ(Step(), c.endFrame) << static_cast<int>(c.how);
    EXPECT_EQ(world.ContactCount(), 0u);
    EXPECT_TRUE(Step().empty());
    if (Collider* still = ref.Get()) {  // disabled or deactivated: back on, it enters again
      still->SetEnabled(true);
      still->GetGameObject().SetActive(true);
      EXPECT_EQ(Step(), (Lines{"T.Enter:O", "O.Enter:T"}));
    }
    app.GetScene().Clear();
  }
}

// Delivery remembers which components of an object are behaviours; one added or taken
// away while a contact lasts is heard, or not, from the next step on, and a plain
// component taking a behaviour's place in the list is never taken for one.
class PlainPart : public engine::Component {};

TEST_F(TriggerFixture, BehavioursAddedOrRemovedDuringAContactAreHeardFromTheNextStep) {
  Make("T", {0, 0, 0}, true);
  SphereCollider* o = Make("O", {0.5f, 0, 0}, false, 0.5f, false);
  GameObject& go = o->GetGameObject();
  auto* plain = go.AddComponent<PlainPart>();
  auto* probe = go.AddComponent<TriggerProbe>(j, "O1");
  EXPECT_EQ(Step(), (Lines{"T.Enter:O", "O1.Enter:T"}));
  engine::Destroy(plain);
  engine::Destroy(probe);
  EXPECT_EQ(Step(), (Lines{"T.Stay:O"}));
  go.AddComponent<TriggerProbe>(j, "O2");  // where the plain part was
  go.AddComponent<PlainPart>();            // where the probe was
  EXPECT_EQ(Step(), (Lines{"T.Stay:O", "O2.Stay:T"}));
}

// Delivery skips the side of a contact where no behaviour overrides the call, so which
// behaviours override what must be told right: one call only, an override inherited from
// a base, a behaviour that is not the first base of its type, and one with none.
class ExitOnly : public engine::Behaviour {
 public:
  explicit ExitOnly(Journal& j) : journal(j) {}
  Journal& journal;
  void OnTriggerExit(Collider& o) override { journal.Add("X.Exit:" + o.Name()); }
};
class InheritsProbe : public TriggerProbe {
 public:
  using TriggerProbe::TriggerProbe;
};
struct Payload {
  virtual ~Payload() = default;
  int padding[5] = {};
};
class SecondBase : public Payload, public engine::Behaviour {
 public:
  explicit SecondBase(Journal& j) : journal(j) {}
  Journal& journal;
  void OnTriggerStay(Collider& o) override { journal.Add("S.Stay:" + o.Name()); }
};
class HearsNothing : public engine::Behaviour {
 public:
  void Update() override {}
};
class PrivateEnter : public engine::Behaviour {
  void OnTriggerEnter(Collider&) override {}
};

TEST_F(TriggerFixture, EachOverriddenCallIsHeardWhateverTheBehavioursShape) {
  Make("T", {0, 0, 0}, true, 0.5f, false);
  SphereCollider* x = Make("X", {0.5f, 0, 0}, false, 0.5f, false);
  x->GetGameObject().AddComponent<ExitOnly>(j);
  SphereCollider* i = Make("I", {0, 0, 0.5f}, false, 0.5f, false);
  i->GetGameObject().AddComponent<InheritsProbe>(j, "I");
  SphereCollider* s = Make("S", {-0.5f, 0, 0}, false, 0.5f, false);
  s->GetGameObject().AddComponent<HearsNothing>();
  s->GetGameObject().AddComponent<SecondBase>(j);
  EXPECT_EQ(Step(), (Lines{"I.Enter:T"}));
  EXPECT_EQ(Step(), (Lines{"I.Stay:T", "S.Stay:T"}));
  for (SphereCollider* c : {x, i, s}) c->GetTransform().SetPosition({9, 0, 9});
  EXPECT_EQ(Step(), (Lines{"X.Exit:T", "I.Exit:T"}));

  // The calls a type overrides are read off the type, the same on every compiler.
  using B = engine::Behaviour;
  EXPECT_EQ(x->GetGameObject().GetComponent<ExitOnly>()->TriggerCalls(), B::kTriggerExit);
  EXPECT_EQ(i->GetGameObject().GetComponent<InheritsProbe>()->TriggerCalls(), B::kAllTriggerCalls);
  EXPECT_EQ(s->GetGameObject().GetComponent<SecondBase>()->TriggerCalls(), B::kTriggerStay);
  EXPECT_EQ(s->GetGameObject().GetComponent<HearsNothing>()->TriggerCalls(), 0);
  EXPECT_EQ(s->TriggerCalls(), 0);
  EXPECT_EQ(s->GetGameObject().AddComponent<PrivateEnter>()->TriggerCalls(), B::kTriggerEnter);
}

// Events already queued for a contact that a callback ends are dropped, also when the
// collider comes straight back (into the same slot, under a new registration) or stays
// and only the pair is ignored.
TEST_F(TriggerFixture, EventsOfAContactEndedByACallbackAreDropped) {
  SphereCollider* t = Make("T", {0, 0, 0}, true, 2.0f);
  Make("A", {0.5f, 0, 0}, false);
  SphereCollider* b = Make("B", {0, 0, 0.5f}, false);
  Make("C", {-0.5f, 0, 0}, false);
  auto* probe = t->GetGameObject().GetComponent<TriggerProbe>();
  probe->onEnter = [&](Collider& other) {
    if (other.Name() != "A") return;
    b->SetEnabled(false);
    b->SetEnabled(true);
  };
  EXPECT_EQ(Step(), (Lines{"T.Enter:A", "A.Enter:T", "T.Enter:C", "C.Enter:T", "T.Exit:B", "B.Exit:T"}));
  probe->onEnter = nullptr;
  // B came back as a newer registration than C.
  EXPECT_EQ(Step(), (Lines{"T.Stay:A", "A.Stay:T", "T.Stay:C", "C.Stay:T", "T.Enter:B", "B.Enter:T"}));

  SphereCollider* u = Make("U", {20, 0, 0}, true, 2.0f);
  Make("E", {20.5f, 0, 0}, false);
  SphereCollider* f = Make("F", {20, 0, 0.5f}, false);
  u->GetGameObject().GetComponent<TriggerProbe>()->onEnter = [&](Collider& other) {
    if (other.Name() == "E") PhysicsWorld::IgnoreCollision(*u, *f);
  };
  EXPECT_EQ(Step(), (Lines{"T.Stay:A", "A.Stay:T", "T.Stay:C", "C.Stay:T", "T.Stay:B", "B.Stay:T",
                           "U.Enter:E", "E.Enter:U", "U.Exit:F", "F.Exit:U"}));
}

// An exit names its colliders by their slots while they stay registered there; a callback
// ahead of it that unregisters one, and lets another collider take the freed slot, must not
// turn the exit into one of the newcomer.
TEST_F(TriggerFixture, AnExitStillNamesItsColliderAfterACallbackGaveItsSlotAway) {
  SphereCollider* t = Make("T", {0, 0, 0}, true, 2.0f);
  Make("A", {0.5f, 0, 0}, false);
  SphereCollider* x = Make("X", {0, 0, 0.5f}, false);
  Step();
  x->GetTransform().SetPosition({9, 0, 9});
  t->GetGameObject().GetComponent<TriggerProbe>()->onStay = [&](Collider&) {
    x->SetEnabled(false);
    Make("N", {30, 0, 0}, false);  // registers into X's slot
  };
  EXPECT_EQ(Step(), (Lines{"T.Stay:A", "A.Stay:T", "T.Exit:X", "X.Exit:T"}));
}

// A collider's contact tag is kept until it no longer says what lies behind the collider,
// and reads empty once the object it names is gone or when asked for another type.
TEST_F(TriggerFixture, AContactTagLastsUntilTheColliderRegistersAgainOrItsObjectChanges) {
  Make("T", {0, 0, 0}, true);
  SphereCollider* o = Make("O", {0.5f, 0, 0}, false);
  GameObject* g7 = GameObject::Create("7");
  GameObject* g9 = GameObject::Create("9");
  PhysicsWorld::SetContactTag(*o, g7);
  Step();
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), g7);
  EXPECT_EQ(PhysicsWorld::ContactTag<engine::Transform>(*o), nullptr);  // kept as a GameObject
  o->GetGameObject().AddComponent<PlainPart>();
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), nullptr);
  PhysicsWorld::SetContactTag(*o, g9);
  o->SetEnabled(false);
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), nullptr);  // unregistered
  PhysicsWorld::SetContactTag(*o, g9);                           // ignored while unregistered
  o->SetEnabled(true);
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), nullptr);
  PhysicsWorld::SetContactTag(*o, g9);
  o->isTrigger = false;  // the same setting: kept
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), g9);
  o->isTrigger = true;
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), nullptr);
  o->isTrigger = false;
  PhysicsWorld::SetContactTag(*o, g9);
  engine::Destroy(g9);
  app.GetScene().FlushDestroyed();
  // Another object may take the freed registry slot; the tag still reads empty.
  GameObject::Create("new");
  EXPECT_EQ(PhysicsWorld::ContactTag<GameObject>(*o), nullptr);
}

// During a delivery the other side's tag is read from its slot; a callback that unregisters
// that collider and lets a newcomer take the slot must not pass the newcomer's tag on to
// the next behaviour that asks.
TEST_F(TriggerFixture, AContactTagAskedInACallbackIsTheOtherCollidersEvenAfterItsSlotChangedHands) {
  SphereCollider* t = Make("T", {0, 0, 0}, true, 2.0f);
  SphereCollider* o = Make("O", {0.5f, 0, 0}, false);
  TriggerProbe* second = t->GetGameObject().AddComponent<TriggerProbe>(j, "T2");
  GameObject* g7 = GameObject::Create("7");
  GameObject* g9 = GameObject::Create("9");
  Step();
  PhysicsWorld::SetContactTag(*o, g7);
  std::vector<GameObject*> heard;
  t->GetGameObject().GetComponent<TriggerProbe>()->onStay = [&](Collider& other) {
    heard.push_back(PhysicsWorld::ContactTag<GameObject>(other));
    o->SetEnabled(false);
    PhysicsWorld::SetContactTag(*Make("N", {30, 0, 0}, false), g9);  // registers into O's slot
  };
  second->onStay = [&](Collider& other) { heard.push_back(PhysicsWorld::ContactTag<GameObject>(other)); };
  Step();
  EXPECT_EQ(heard, (std::vector<GameObject*>{g7, nullptr}));
}

// Each world keeps its own delivery: a contact call of one scene's world reads its own
// colliders' tags, whichever scene is current and whatever the other world delivered last.
TEST_F(TriggerFixture, TwoWorldsDeliverTheirOwnContactTags) {
  SphereCollider* t1 = Make("T1", {0, 0, 0}, true);
  SphereCollider* o1 = Make("O1", {0.5f, 0, 0}, false);
  std::vector<GameObject*> heard;
  auto listen = [&](SphereCollider* t) {
    t->GetGameObject().GetComponent<TriggerProbe>()->onStay = [&](Collider& other) {
      heard.push_back(PhysicsWorld::ContactTag<GameObject>(other));
    };
  };
  listen(t1);
  {
    engine::Scene second;  // current from here on
    SphereCollider* t2 = Make("T2", {0, 0, 0}, true);
    SphereCollider* o2 = Make("O2", {0.5f, 0, 0}, false);
    ASSERT_EQ(&o2->GetScene(), &second);
    listen(t2);
    GameObject* g1 = &o1->GetGameObject();
    GameObject* g2 = &o2->GetGameObject();
    PhysicsWorld::SetContactTag(*o1, g1);
    PhysicsWorld::SetContactTag(*o2, g2);
    for (int step = 0; step < 3; ++step) {  // enters, then stays
      second.Physics().Step();
      world.Step();
    }
    EXPECT_EQ(heard, (std::vector<GameObject*>{g2, g1, g2, g1}));
    EXPECT_FALSE(world.IsTouching(*t1, *o2));
  }
  heard.clear();
  world.Step();
  EXPECT_EQ(heard, (std::vector<GameObject*>{&o1->GetGameObject()}));
}

TEST_F(TriggerFixture, IgnoredPairsNeverTouchAndIgnoringEndsAContact) {
  SphereCollider* t = Make("T", {0, 0, 0}, true);
  SphereCollider* a = Make("A", {0.5f, 0, 0}, false);
  SphereCollider* b = Make("B", {0, 0, 0.5f}, false);
  PhysicsWorld::IgnoreCollision(*t, *a);
  EXPECT_TRUE(PhysicsWorld::GetIgnoreCollision(*a, *t));
  EXPECT_EQ(Step(), (Lines{"T.Enter:B", "B.Enter:T"}));
  j.Clear();
  PhysicsWorld::IgnoreCollision(*b, *t);
  EXPECT_EQ(j.lines, (Lines{"T.Exit:B", "B.Exit:T"}));
  EXPECT_TRUE(Step().empty());
  b->GetGameObject().SetActive(false);  // the ignore belongs to the pair, not to the registration
  b->GetGameObject().SetActive(true);
  EXPECT_TRUE(Step().empty());
  PhysicsWorld::IgnoreCollision(*t, *a, false);
  EXPECT_EQ(Step(), (Lines{"T.Enter:A", "A.Enter:T"}));
}

TEST_F(TriggerFixture, CallbacksMayDestroyDeactivateAndAddColliders) {
  SphereCollider* t = Make("T", {0, 0, 0}, true, 2.0f);
  SphereCollider* o1 = Make("O1", {0.5f, 0, 0}, false);
  SphereCollider* o2 = Make("O2", {0, 0, 0.5f}, false);
  Make("O3", {-0.5f, 0, 0}, false);
  auto* probe = t->GetGameObject().GetComponent<TriggerProbe>();
  probe->onEnter = [&](Collider& other) {
    if (&other == o1) engine::Destroy(&o1->GetGameObject());
    if (&other == o2) {
      o2->GetGameObject().SetActive(false);
      Make("N", {0, 0, -0.5f}, false);
    }
  };
  // O1 is destroyed before its own side hears of it; O2 hears its enter, then both sides
  // hear the exit after the step's remaining events; O1's exit comes with its destruction.
  EXPECT_EQ(Step(), (Lines{"T.Enter:O1", "T.Enter:O2", "O2.Enter:T", "T.Enter:O3", "O3.Enter:T", "T.Exit:O2",
                           "O2.Exit:T", "T.Exit:O1"}));
  probe->onEnter = nullptr;
  EXPECT_EQ(Step(), (Lines{"T.Stay:O3", "O3.Stay:T", "T.Enter:N", "N.Enter:T"}));
}

// The world keeps each collider's settings itself: changing one after the collider has
// registered moves its contacts from the next step, as if the world read it afresh.
TEST_F(TriggerFixture, SettingsChangedAfterRegistrationTakeEffect) {
  struct Case {
    const char* what;
    std::function<void(SphereCollider& trigger, Collider& plain)> change;
    bool before, after;
  };
  const Case cases[] = {
      {"plain radius grows",
       [](SphereCollider&, Collider& p) { static_cast<SphereCollider&>(p).radius = 2.0f; }, false, true},
      {"trigger radius shrinks", [](SphereCollider& t, Collider&) { t.radius = 0.1f; }, false, false},
      {"plain centre pushed onto the trigger",
       [](SphereCollider&, Collider& p) {
         p.center = {-2.5f, 0, 0};
       },
       false, true},
      {"box grows", [](SphereCollider&, Collider& p) { static_cast<BoxCollider&>(p).size = glm::vec3(5); },
       false, true},
      {"trigger becomes plain", [](SphereCollider& t, Collider&) { t.isTrigger = false; }, true, false},
      {"plain becomes a trigger beside another plain",
       [](SphereCollider& t, Collider& p) {
         t.isTrigger = false;
         p.isTrigger = true;
       },
       true, true},
  };
  for (const Case& c : cases) {
    const bool box = std::string(c.what) == "box grows";
    const float near = c.before ? 1.2f : 3.0f;
    SphereCollider* t = Make("T", {0, 0, 0}, true, 1.0f);
    Collider* p = box ? static_cast<Collider*>(Make<BoxCollider>("P", {near, 0, 0}, false, 0.5f))
                      : Make("P", {near, 0, 0}, false, 0.5f);
    Step();
    EXPECT_EQ(world.IsTouching(*t, *p), c.before) << c.what;
    c.change(*t, *p);
    Step();
    EXPECT_EQ(world.IsTouching(*t, *p), c.after) << c.what;
    if (t->isTrigger || p->isTrigger) {
      EXPECT_EQ(t->Overlaps(*p), c.after) << c.what;
    }
    app.GetScene().Clear();
  }
}

// The grid must find exactly the pairs a test of every pair finds, whatever the cell size,
// with colliders much larger and much smaller than a cell, and with triggers few enough to
// have a grid bit each (the round colliders' fast test) or so many that they share bits.
// With more triggers than bits in a cell (134), with cells of 64 bits (58) and of 32 (31).
TEST_F(TriggerFixture, GridFindsWhatTestingEveryPairFinds) {
  for (const int triggerEvery : {3, 7, 13}) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-30, 30), unit(0, 1), angle(0, 360);
    std::vector<Collider*> all;
    for (int i = 0; i < 400; ++i) {
      GameObject* go = GameObject::Create("c");
      go->GetTransform().SetPosition({pos(rng), pos(rng) * 0.05f, pos(rng)});
      go->GetTransform().SetEulerAngles({angle(rng) * 0.1f, angle(rng), 0});
      const bool trigger = i % triggerEvery == 0;
      float size = unit(rng) < 0.9f ? 0.2f + unit(rng) : 5 + 25 * unit(rng);  // a few very large ones
      if (i % 2) {
        go->GetTransform().SetLocalScale({1 + unit(rng), 1, 1 + 4 * unit(rng)});
        all.push_back(go->AddComponent<BoxCollider>(glm::vec3(size, 1, size), trigger));
      } else {
        all.push_back(go->AddComponent<SphereCollider>(size * 0.5f, trigger));
      }
    }
    for (float cell : {0.0f, 0.05f, 1.0f, 1000.0f}) {
      world.SetCellSize(cell);
      app.Frame();
      size_t expected = 0;
      for (size_t a = 0; a < all.size(); ++a) {
        for (size_t b = a + 1; b < all.size(); ++b) {
          const bool touch = (all[a]->isTrigger || all[b]->isTrigger) && all[a]->Overlaps(*all[b]);
          expected += touch;
          ASSERT_EQ(world.IsTouching(*all[a], *all[b]), touch)
              << "triggers 1/" << triggerEvery << " cell " << cell << " pair " << a << "," << b;
        }
      }
      EXPECT_EQ(world.ContactCount(), expected) << "cell " << cell;
      EXPECT_GT(expected, 50u);
    }
    app.GetScene().Clear();
  }
}

// Small round colliders are looked up four at a time: rows of them across the cells and
// past the grid's edges, in shuffled order, nearly a cell in reach, with larger ones among
// them and a count that leaves a remainder, must meet exactly the triggers they overlap.
TEST_F(TriggerFixture, RowsOfSmallCollidersAcrossCellsAndPastTheGridMeetWhatTheyOverlap) {
  world.SetCellSize(0.5f);
  const auto [box, ball] = MakeBoxAndBall(30, {3, 1, 1.5f}, {2.5f, 0, 0.5f}, 1.0f);
  std::vector<glm::vec3> spots;
  for (int i = 0; i < 1203; ++i) {
    const float along = -5.0f + 0.025f * static_cast<float>(i / 3);
    spots.push_back({along * 1.3f, 0, along * 0.4f + static_cast<float>(i % 3) * 0.5f - 0.5f});
  }
  std::shuffle(spots.begin(), spots.end(), std::mt19937(5));
  std::vector<Collider*> plain;
  for (size_t i = 0; i < spots.size(); ++i) {
    GameObject* go = GameObject::Create("p");
    go->GetTransform().SetPosition(spots[i]);
    plain.push_back(
        go->AddComponent<SphereCollider>(i % 97 == 0 ? 2.0f : 0.3f + 0.02f * static_cast<float>(i % 7)));
  }
  app.Frame();
  size_t touching = 0;
  for (Collider* c : plain) {
    for (Collider* trig : {static_cast<Collider*>(box), static_cast<Collider*>(ball)}) {
      const bool want = c->Overlaps(*trig);
      touching += want;
      ASSERT_EQ(world.IsTouching(*c, *trig), want);
    }
  }
  EXPECT_GT(touching, 200u);
  EXPECT_LT(touching, 1500u);
}

// A box turned about the vertical alone is marked in the grid by its ground outline, level
// edges (yaw 0, 90, 180), edges a rounding off level and a flat box included: spheres nearly a
// cell in reach, moved to just inside or just outside a box from every side, must meet exactly
// the boxes they overlap.
TEST_F(TriggerFixture, UprightBoxesMeetWhatTheyOverlapAtAnyYaw) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1), angle(0, 360);
  for (const float cell : {0.4f, 1.5f}) {
    world.SetCellSize(cell);
    std::vector<Collider*> boxes;
    std::vector<float> yaws = {0, 90, 180, 30, 45, 123, 0};
    for (int k = 0; k < 29; ++k)
      yaws.push_back(90.0f * static_cast<float>(k % 4) + (unit(rng) - 0.5f) * 4e-5f);
    for (size_t k = 0; k < yaws.size(); ++k) {
      GameObject* go = GameObject::Create("box");
      go->GetTransform().SetPosition({static_cast<float>(k % 6) * 9.0f - 31.3f + unit(rng), 0,
                                      static_cast<float>(k / 6) * 11.0f + 17.7f + unit(rng)});
      go->GetTransform().SetEulerAngles({0, yaws[k], 0});
      go->GetTransform().SetLocalScale({1 + unit(rng), 1, 1 + 2 * unit(rng)});
      boxes.push_back(
          go->AddComponent<BoxCollider>(glm::vec3(2, 1, k == 6 ? 0.0f : 3.0f), true));  // one flat
    }
    std::vector<Collider*> plain;
    for (size_t i = 0; i < 60 * boxes.size(); ++i) {
      Collider* target = boxes[i % boxes.size()];
      GameObject* go = GameObject::Create("p");
      plain.push_back(go->AddComponent<SphereCollider>(cell * (0.6f + 0.38f * unit(rng))));
      PlaceAtEdge(*plain.back(), *target, angle(rng), 20, i % 2);
    }
    app.Frame();
    size_t touching = 0;
    for (Collider* c : plain) {
      for (Collider* box : boxes) {
        const bool want = c->Overlaps(*box);
        touching += want;
        ASSERT_EQ(world.IsTouching(*c, *box), want)
            << "cell " << cell << " box " << std::find(boxes.begin(), boxes.end(), box) - boxes.begin();
      }
    }
    EXPECT_GT(touching, plain.size() / 3);
    app.GetScene().Clear();
  }
}

// Plain colliders are first ruled out by a cheap bound around their position; shapes pushed
// off-centre or not, scaled unevenly and turned must still be found right at the edge of a
// trigger, and layers that never touch must stay apart.
TEST_F(TriggerFixture, OffCentreScaledShapesTouchExactlyAtTheEdge) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> unit(0, 1), angle(0, 360);
  const auto [box, ball] = MakeBoxAndBall(37, {20, 2, 6}, {30, 0, 0}, 4.0f);
  world.IgnoreLayerCollision(3, 4);
  ball->GetGameObject().SetLayer(4);
  std::vector<Collider*> plain;
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("p");
    go->SetLayer(i % 5 == 0 ? 3 : 0);
    go->GetTransform().SetEulerAngles({angle(rng) * 0.1f, angle(rng), 0});
    go->GetTransform().SetLocalScale({0.5f + 2 * unit(rng), 1, 0.5f + 2 * unit(rng)});
    Collider* c = i % 2 ? static_cast<Collider*>(go->AddComponent<BoxCollider>(glm::vec3(0.4f, 0.4f, 1.2f)))
                        : go->AddComponent<SphereCollider>(0.3f);
    // Some spheres stay round their position: those are placed from the kept pose alone.
    const float offset = 2 * unit(rng) - 1, ahead = 3 * unit(rng);
    if (i % 3 != 0) c->center = {offset, 0, ahead};
    plain.push_back(c);
  }
  // Each plain collider is moved along a ray towards one trigger until it first overlaps,
  // so about half sit just inside the edge and half just outside.
  for (size_t i = 0; i < plain.size(); ++i) {
    Collider* target = i % 3 == 0 ? static_cast<Collider*>(ball) : box;
    PlaceAtEdge(*plain[i], *target, angle(rng), 40, (i / 2) % 2);
  }
  app.Frame();
  size_t touching = 0;
  for (Collider* c : plain) {
    for (Collider* trig : {static_cast<Collider*>(box), static_cast<Collider*>(ball)}) {
      const bool apart = c->GetGameObject().Layer() == 3 && trig == ball;
      const bool want = !apart && c->Overlaps(*trig);
      touching += want;
      ASSERT_EQ(world.IsTouching(*c, *trig), want);
    }
  }
  EXPECT_GT(touching, 100u);
}

// What a CPU without four lanes runs against the four-lane paths: the same scene, moved
// frame by frame, must touch exactly the same pairs through both, with few triggers (one
// bit each in a narrow or a wide grid) and with more than the buckets take, round colliders
// a hair inside and a hair outside the triggers' edges among them.
TEST_F(TriggerFixture, PlainPathsTouchExactlyWhatTheFourLaneOnesTouch) {
  using Touches = std::vector<std::pair<size_t, size_t>>;
  auto run = [&](bool fourLane, int triggerCount) {
    world.SetFourLane(fourLane);
    world.SetCellSize(1.0f);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(0, 1), angle(0, 360);
    std::vector<Collider*> triggers, plain;
    for (int i = 0; i < triggerCount; ++i) {
      GameObject* go = GameObject::Create("t");
      go->GetTransform().SetPosition({40 * unit(rng) - 20, 0, 40 * unit(rng) - 20});
      go->GetTransform().SetEulerAngles({0, angle(rng), 0});
      triggers.push_back(
          i % 3 ? static_cast<Collider*>(go->AddComponent<SphereCollider>(0.5f + 2 * unit(rng), true))
                : go->AddComponent<BoxCollider>(glm::vec3(1 + 3 * unit(rng), 1, 1 + unit(rng)), true));
    }
    for (int i = 0; i < 1001; ++i) {
      GameObject* go = GameObject::Create("p");
      plain.push_back(go->AddComponent<SphereCollider>(i % 89 == 0 ? 3.0f : 0.2f + 0.3f * unit(rng)));
      PlaceAtEdge(*plain.back(), *triggers[static_cast<size_t>(i) % triggers.size()], angle(rng), 10, i % 2);
    }
    std::vector<Touches> frames;
    for (int frame = 0; frame < 3; ++frame) {
      app.Frame();
      Touches& touches = frames.emplace_back();
      for (size_t p = 0; p < plain.size(); ++p) {
        for (size_t t = 0; t < triggers.size(); ++t) {
          if (world.IsTouching(*plain[p], *triggers[t])) touches.emplace_back(p, t);
        }
        engine::Transform& tr = plain[p]->GetTransform();
        tr.SetPosition(tr.Position() + glm::vec3(0.2f * unit(rng) - 0.1f, 0, 0.2f * unit(rng) - 0.1f));
      }
      EXPECT_GT(touches.size(), 400u);
    }
    app.GetScene().Clear();
    world.SetFourLane(true);
    return frames;
  };
  for (const int triggerCount : {8, 40, 70}) {
    EXPECT_EQ(run(true, triggerCount), run(false, triggerCount)) << triggerCount << " triggers";
  }
}

}  // namespace
