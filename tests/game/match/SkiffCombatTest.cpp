// Growth, firing, targeting and destruction of skiffs through the real triggers.
#include <algorithm>

#include "engine/object/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatch.h"
#include "game/match/SkiffChild.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

struct Combat : MatchFixture {
  std::vector<int64_t> fireFrames;

  void SetUp() override {
    MatchFixture::SetUp();
    Hooks().PlayAudio = [this](const std::string& key) {
      sounds.push_back(key);
      if (key == AudioConst::PlayerFire) fireFrames.push_back(engine::Time::FrameCount());
    };
  }

  // A skiff in another's range has that one in its own range too (the two ranges meet):
  // this one waits longer than any test runs before it fires back.
  static void HoldFire(SkiffBase* s) {
    s->shootCD = 1e9f;
    s->SetScore();
  }
};

// Counts the close-range give-ups.
class CountingSkiff : public SkiffBase {
 public:
  int closeRange = 0;
  // Replaces the base reaction without calling it, so a give-up leaves no trace but the count.
  void OnCirclePercentageReturn() override { ++closeRange; }
};

// The interval is 0.33 s divided by the full tens of escorts, at least one: 40 gives 0.33 / 4 =
// 0.0825. The forward offset starts at -1 and gains 0.01 per escort, stopping at 0, which is why
// 120 escorts give 0 and not 0.2.
TEST_F(Combat, ScoreDrivesCadenceFoodReachAndSwarmShift) {
  struct Case {
    int escorts;
    float cd;
    float forward;
  };
  for (const Case c : {Case{0, 0.33f, -1.0f}, Case{10, 0.33f, -0.9f}, Case{20, 0.165f, -0.8f},
                       Case{40, 0.0825f, -0.6f}, Case{120, 0.0275f, 0.0f}}) {
    SkiffBase* s = MakeSkiff({0, 0, 0}, 0, c.escorts);
    EXPECT_EQ(s->Score(), c.escorts);
    EXPECT_NEAR(s->shootDymCD, c.cd, 1e-6f) << c.escorts;
    EXPECT_NEAR(s->forwardDistance, c.forward, 1e-6f) << c.escorts;
    EXPECT_NEAR(
        s->FoodCollider->radius,
        cfg.skiff.FoodColliderOrginRadius + cfg.skiff.FoodColliderGrowSpeed * static_cast<float>(c.escorts),
        1e-6f);
    // The next case spawns at the same point, so this swarm must be out of play first.
    s->GetGameObject().SetActive(false);
  }
}

// Counts run 9, 10, 11, 20. The range grows in z alone at 10, stays put at 11 and grows once more
// at 20, even though nine escorts arrive in one call.
TEST_F(Combat, EveryTenthEscortLengthensTheFiringRange) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 9);
  const glm::vec3 base = s->shootterColliderScale;
  EXPECT_EQ(s->shooterCollider->GetTransform().LocalScale(), base);
  s->AddSkiffChild();
  const glm::vec3 ten = s->shooterCollider->GetTransform().LocalScale();
  EXPECT_FLOAT_EQ(ten.z, base.z + cfg.skiff.ShooterColliderZGrowSpeed);
  EXPECT_FLOAT_EQ(ten.x, base.x);
  s->AddSkiffChild();
  EXPECT_EQ(s->shooterCollider->GetTransform().LocalScale(), ten);
  s->SpwnAirChilds(9);
  EXPECT_FLOAT_EQ(s->shooterCollider->GetTransform().LocalScale().z,
                  base.z + 2 * cfg.skiff.ShooterColliderZGrowSpeed);
}

// The slots form 47 rings with k slots in ring k, so 47 * 48 / 2 = 1128 fit and the last two of
// the 1130 requested are dropped.
TEST_F(Combat, SwarmStopsGrowingAtTheLastSlot) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 1130);
  EXPECT_EQ(s->childAirPlaneCount(), 1128);
}

TEST_F(Combat, NoEscortJoinsWhileABulletIsOnItsWayToTheLead) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 0);
  s->SetShootedStatus(ShootedStatus::Deading);
  s->AddSkiffChild();
  EXPECT_EQ(s->childAirPlaneCount(), 0);
  cfg.user.isPlayerReLiveDebug = true;  // the developer switch revives the lead instead
  s->AddSkiffChild();
  EXPECT_EQ(s->childAirPlaneCount(), 1);
  EXPECT_EQ(s->GetShootedStatus(), ShootedStatus::Alive);
}

TEST_F(Combat, FireIntervalFollowsTheEscortCount) {
  // Real time advances 0.02 s a frame, so an interval rounds up to whole frames.
  struct Case {
    int escorts;
    int frames;
  };
  float x = 0;
  for (const Case c : {Case{10, 17}, Case{20, 9}, Case{40, 5}}) {
    fireFrames.clear();
    x += 30;  // apart from the previous case's swarms
    SkiffBase* a = MakeSkiff({x, 0, 0}, 0, c.escorts, 0, true);
    SkiffBase* b = MakeSkiff({x, 0, 6.5f}, 0, 30, 1);  // ahead of a, facing away
    HoldFire(b);                                       // a keeps its escorts, so its interval stays
    Frames(80);
    ASSERT_GE(fireFrames.size(), 3u) << c.escorts;
    for (size_t i = 1; i < fireFrames.size(); ++i)
      EXPECT_EQ(fireFrames[i] - fireFrames[i - 1], c.frames) << c.escorts;
    a->GetGameObject().SetActive(false);
    b->GetGameObject().SetActive(false);
  }
}

// Marks escorts by hand in place of firing. While any escort is left the lead is never offered,
// even when all escorts are marked; it becomes the target once the list is empty.
TEST_F(Combat, TargetsTheNewestUnmarkedEscortThenTheBareLead) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 3);
  // Asks afresh on every call, because the answer depends on the marks at that moment.
  auto target = [&] { return s->OnGetTransform(); };
  EXPECT_EQ(target().Target.Get(), &s->skiffChildrenList[2]->GetGameObject());
  EXPECT_EQ(target().skiffType, SkiffType::SkiffChild);
  s->skiffChildrenList[2]->SetShootedStatus(ShootedStatus::Deading);
  EXPECT_EQ(target().Target.Get(), &s->skiffChildrenList[1]->GetGameObject());
  s->skiffChildrenList[1]->SetShootedStatus(ShootedStatus::Deading);
  s->skiffChildrenList[0]->SetShootedStatus(ShootedStatus::Deading);
  EXPECT_FALSE(target().Target);  // every craft already has a bullet coming
  // An escort asked for its target answers for its lead.
  EXPECT_FALSE(s->skiffChildrenList[0]->OnGetTransform().Target);
  while (!s->skiffChildrenList.empty()) s->skiffChildrenList.back()->OnBeDestroy(nullptr, "");
  EXPECT_EQ(target().Target.Get(), &s->GetGameObject());
  EXPECT_EQ(target().skiffType, SkiffType::SkiffHost);
}

TEST_F(Combat, BulletsWearTheSwarmDownNewestFirstAndThenKillTheLead) {
  SkiffBase* a = MakeSkiff({0, 0, 0}, 0, 10, 0, true);
  a->UserName = "Me";
  SkiffBase* b = MakeSkiff({0, 0, 6.5f}, 0, 2, 3);
  b->UserName = "Bot";
  HoldFire(b);
  SkiffChild* older = b->skiffChildrenList[0];
  int killLeft = 0, playerKill = 0;
  std::vector<KillInfo> kills;
  EventDispatchSync::EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateKillLeft,
                                                            [&](Boxed) { ++killLeft; });
  EventDispatchSync::EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdatePlayerKillUI,
                                                            [&](Boxed) { ++playerKill; });
  EventDispatchSync::EventDispatch::RegisterReceiver<KillInfo>(EventConst::UpdateKillInfo,
                                                               [&](KillInfo k) { kills.push_back(k); });
  bool sawOlderAlone = false;
  for (int f = 0; f < 400 && b->DeadNum == 0; ++f) {
    app.Frame();
    if (b->childAirPlaneCount() == 1) {
      sawOlderAlone = b->skiffChildrenList[0] == older;
      EXPECT_EQ(b->GetShootedStatus(), ShootedStatus::Alive);  // the lead waits for its last escort
    }
  }
  EXPECT_TRUE(sawOlderAlone);
  EXPECT_EQ(b->DeadNum, 1);
  EXPECT_EQ(a->KillNum, 1);
  EXPECT_EQ(killLeft, 1);
  EXPECT_EQ(playerKill, 1);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0].KillerName, "Me");
  EXPECT_EQ(kills[0].DeaderName, "Bot");
  EXPECT_EQ(kills[0].deaderColor, cfg.main.uiColors[3].LightColor);
  EXPECT_EQ(a->childAirPlaneCount(), 10);
}

// Destroys by hand, with the killer 20 units off. The escort's loss adds nothing to KillNum; only
// the lead's does.
TEST_F(Combat, AKillByABotOnlyCountsDown) {
  SkiffBase* killer = MakeSkiff({20, 0, 0}, 0, 0);
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 1);
  // Two receivers share the second counter, so a zero at the end shows that both the player's kill
  // display and the kill message stayed silent.
  int killLeft = 0, other = 0;
  EventDispatchSync::EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateKillLeft,
                                                            [&](Boxed) { ++killLeft; });
  EventDispatchSync::EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdatePlayerKillUI,
                                                            [&](Boxed) { ++other; });
  EventDispatchSync::EventDispatch::RegisterReceiver<KillInfo>(EventConst::UpdateKillInfo,
                                                               [&](KillInfo) { ++other; });
  s->OnBeDestroy(killer, "bot");  // still has an escort: nothing happens
  EXPECT_EQ(s->DeadNum, 0);
  s->skiffChildrenList[0]->OnBeDestroy(killer, "bot");
  s->OnBeDestroy(killer, "bot");
  EXPECT_EQ(s->DeadNum, 1);
  EXPECT_EQ(killer->KillNum, 1);
  EXPECT_EQ(killLeft, 1);
  EXPECT_EQ(other, 0);
}

// The swarms face each other 1.5 units apart. With 12 escorts each, both give up and no shot
// sounds; with 9, firing goes on and neither gives up, so the limit lies between those sizes.
TEST_F(Combat, BigOverlappingSwarmsHoldFire) {
  struct Case {
    int escorts;
    bool fires;
  };
  float x = 0;
  for (const Case c : {Case{12, false}, Case{9, true}}) {
    sounds.clear();
    x += 30;
    // The maker applies to whatever is spawned from this path, so it is set just around the two
    // spawns. The casts below are valid only while it is in place.
    content::SetSkiffComponentMaker(cfg.skiff.AIPath,
                                    [](engine::GameObject& go) { return go.AddComponent<CountingSkiff>(); });
    auto* a = static_cast<CountingSkiff*>(MakeSkiff({x, 0, 0}, 0, c.escorts, 0, false));
    // Spawned as a bot to get the counting class, then flagged as the player so that its shots
    // play the sound being counted.
    a->IsPlayer = true;
    auto* b = static_cast<CountingSkiff*>(MakeSkiff({x, 0, 1.5f}, 180, c.escorts, 1));
    content::SetSkiffComponentMaker(cfg.skiff.AIPath, nullptr);
    Frames(30);
    EXPECT_EQ(Count(AudioConst::PlayerFire) > 0, c.fires) << c.escorts;
    EXPECT_EQ(a->closeRange > 0, !c.fires) << c.escorts;
    EXPECT_EQ(b->closeRange > 0, !c.fires) << c.escorts;
    a->GetGameObject().SetActive(false);
    b->GetGameObject().SetActive(false);
  }
}

// A craft that answers for another skiff.
class Decoy : public engine::Behaviour, public ICanBeShooted {
 public:
  explicit Decoy(SkiffBase* h) : host(h) {}
  SkiffBase* host;
  TargetTransform OnGetTransform() override { return host->OnGetTransform(); }
  SkiffBase* OnGetAirHost() override { return host; }
};

// The craft behind a collider in range is looked up once and remembered; what it finds
// must follow a craft added on the collider's own object and one taken away again.
TEST_F(Combat, TheCraftInRangeFollowsTheComponentsBehindItsCollider) {
  SkiffBase* a = MakeSkiff({0, 0, 0}, 0, 3, 0, true);
  SkiffBase* b = MakeSkiff({40, 0, 0}, 0, 3, 1);
  // As a child of a, the part resolves to a itself until a component on its own object answers
  // first.
  engine::GameObject* part = engine::GameObject::Create("Part", &a->GetTransform());
  part->GetTransform().SetLocalPosition({0, 0, 2.5f});  // inside a's firing range
  part->AddComponent<engine::SphereCollider>(0.3f);
  Frames(10);
  EXPECT_EQ(Count(AudioConst::PlayerFire), 0);  // a part of a itself: never a target
  Decoy* decoy = part->AddComponent<Decoy>(b);
  Frames(10);
  EXPECT_GT(Count(AudioConst::PlayerFire), 0);  // now it stands for b
  engine::Destroy(decoy);
  Frames(2);
  sounds.clear();
  // The earlier shots marked some of these escorts. Clearing the marks makes sure that silence
  // comes from the lookup and not from a lack of free targets.
  for (SkiffChild* c : b->skiffChildrenList) c->SetShootedStatus(ShootedStatus::Alive);
  Frames(10);
  EXPECT_EQ(Count(AudioConst::PlayerFire), 0);  // a's own again
}

// Counts the contacts in range that stand for another skiff.
class WatchingSkiff : public SkiffBase {
 public:
  int inRange = 0;
  // Adds one per contact that stays in range and nothing for an exit; the base is not called.
  void OnShooterEnterOrExit(bool isStay) override { inRange += isStay; }
};

// A contact with an escort is answered from what an earlier one found; that must follow the
// escort's lead going away, the escort being destroyed, and the escort joining another lead.
TEST_F(Combat, ContactsFollowAnEscortsLeadAndLife) {
  enum class Change { LeadDestroyed, EscortDestroyed, EscortJoinsTheWatcher };
  float x = -60;  // the cases side by side inside the arena
  for (const Change change :
       {Change::LeadDestroyed, Change::EscortDestroyed, Change::EscortJoinsTheWatcher}) {
    x += 30;
    Hooks().Status = GameStatus::Play;
    content::SetSkiffComponentMaker(cfg.skiff.AIPath,
                                    [](engine::GameObject& go) { return go.AddComponent<WatchingSkiff>(); });
    auto* a = static_cast<WatchingSkiff*>(MakeSkiff({x, 0, 0}, 0, 3));
    content::SetSkiffComponentMaker(cfg.skiff.AIPath, nullptr);
    SkiffBase* b = MakeSkiff({x, 0, 6.5f}, 0, 12, 1);
    Frames(5);
    // From here on nothing moves: b's lead leaves the range, its escorts stay in it.
    Hooks().Status = GameStatus::Over;
    b->GetTransform().SetPosition({x, 0, 30});
    Frames(2);
    a->inRange = 0;
    Frames(1);
    ASSERT_GT(a->inRange, 0) << static_cast<int>(change);
    const std::vector<SkiffChild*> escorts = b->skiffChildrenList;
    int settle = 1;
    switch (change) {
      case Change::LeadDestroyed:
        engine::Destroy(&b->GetGameObject());
        settle = 2;  // the lead still answers until it is gone at the end of the frame
        break;
      case Change::EscortDestroyed:
        for (SkiffChild* c : escorts) engine::Destroy(c);
        break;
      case Change::EscortJoinsTheWatcher:
        for (SkiffChild* c : escorts) c->Init(a, a->material, a->MaterialIndex, a->SkinIndex);
        break;
    }
    Frames(settle - 1);
    a->inRange = 0;
    Frames(1);
    EXPECT_EQ(a->inRange, 0) << static_cast<int>(change);
    a->GetGameObject().SetActive(false);
    if (change != Change::LeadDestroyed) b->GetGameObject().SetActive(false);
    for (SkiffChild* c : escorts) {
      if (change != Change::EscortDestroyed) c->GetGameObject().SetActive(false);
    }
  }
}

// Another skiff's food and firing-range triggers belong to it: a range that meets either has
// that skiff in range. A skiff's own triggers never meet its range.
TEST_F(Combat, ARangeMeetingAnotherSkiffsTriggersHasThatSkiffInRange) {
  struct Case {
    const char* trigger;
    glm::vec3 at;  // b's place beside a; a's range spans x in [-1.1, 1.1], z in [0, 7.2]
  };
  float x = -60;
  for (const Case c : {Case{"food", {2.3f, 0, 4}}, Case{"range", {-4.5f, 0, 4}}}) {
    x += 30;
    sounds.clear();
    SkiffBase* a = MakeSkiff({x, 0, 0}, 0, 3, 0, true);
    // Facing +x: b's lead (radius 0.5) stays outside a's range, its food trigger (radius 1.5)
    // reaches into it from the right, or its range crosses it from the left.
    SkiffBase* b = MakeSkiff(glm::vec3(x, 0, 0) + c.at, 90, 0, 1);
    Frames(30);  // a's first shot is due 0.33 s after start-up
    EXPECT_GT(Count(AudioConst::PlayerFire), 0) << c.trigger;
    EXPECT_FALSE(engine::Scene::Current().Physics().IsTouching(*a->FoodCollider, *a->shooterCollider));
    a->GetGameObject().SetActive(false);
    b->GetGameObject().SetActive(false);
  }
}

// A swarm of five sits within reach, yet without escorts no shot is made.
TEST_F(Combat, ABareLeadCannotFire) {
  SkiffBase* a = MakeSkiff({0, 0, 0}, 0, 0, 0, true);
  MakeSkiff({0, 0, 5}, 0, 5, 1);
  Frames(30);
  EXPECT_EQ(Count(AudioConst::PlayerFire), 0);
  EXPECT_GT(a->shootTimer, 0.0f);  // it kept trying
}

TEST_F(Combat, TheChampionWearsTheCrownUntilAnotherTakesIt) {
  engine::GameObject* crown = engine::Templates::Instantiate("Game/Crown");
  match->CrownObj = crown;
  SkiffBase* a = MakeSkiff({0, 0, 0}, 0, 0);
  SkiffBase* b = MakeSkiff({10, 0, 0}, 0, 0);
  a->SetChampion(true);
  EXPECT_EQ(crown->GetTransform().Parent(), &a->GetTransform());
  EXPECT_EQ(crown->GetTransform().LocalPosition(), glm::vec3(0, 0.4f, 0));
  a->SetChampion(false);
  EXPECT_EQ(crown->GetTransform().Parent(), &a->GetTransform());
  b->SetChampion(true);
  EXPECT_EQ(crown->GetTransform().Parent(), &b->GetTransform());
}

}  // namespace
}  // namespace test
