// Homing bullets: speed, hits and drops.
#include "game/match/SkiffChild.h"
#include "game/shell/AudioConst.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using Bullet = MatchFixture;

// Pairs the bullet with the target it was given, so a test can go on to switch off the very object
// being chased.
struct Fired {
  BulletBase* bullet;
  TargetTransform target;
};

// `shooter` fires its next bullet at `victim`'s current target from `from`.
Fired Fire(FactoryMgr& f, SkiffBase& shooter, SkiffBase& victim, glm::vec3 from) {
  TargetTransform t = victim.OnGetTransform();
  shooter.ShotBullet(t, from);
  // The bullet just fired is taken to be the last entry of the active list, so this must be read
  // straight after the shot, before another bullet joins.
  return {f.BulletBaseFactory.ActiveList.back().Get(), t};
}

TEST_F(Bullet, AcceleratesUntilPastItsTopSpeed) {
  SkiffBase* bot = MakeSkiff({0, 0, 0}, 0, 0);
  SkiffBase* far = MakeSkiff({0, 0, 45}, 0, 0);
  BulletBase* b = Fire(*factory, *bot, *far, {0, 0, 0}).bullet;
  EXPECT_FLOAT_EQ(b->speed, 5.0f);  // a plain skiff keeps the defaults
  EXPECT_FLOAT_EQ(b->maxSpeed, cfg.shopSkill.bulletMaxSpeed);
  EXPECT_EQ(far->GetShootedStatus(), ShootedStatus::Deading);
  app.Frame();
  EXPECT_NEAR(b->speed, 5.1f, 1e-5f);
  Frames(400);
  // The bullet may have reached its target within the 400 frames, so its speed is checked only
  // while it still flies. Speed grows by 0.1 a frame until it is past the maximum, so it may end
  // up to one step above it; 1e-4 allows for rounding.
  if (b->IsActiveAndEnabled()) {
    EXPECT_GT(b->speed, b->maxSpeed);
    EXPECT_LE(b->speed, b->maxSpeed + 0.1f + 1e-4f);
  }
}

TEST_F(Bullet, PlayerBulletsTakeTheAttackRateSkill) {
  SkiffBase* me = MakeSkiff({0, 0, 0}, 0, 0, 0, true);
  SkiffBase* far = MakeSkiff({0, 0, 40}, 0, 2);
  BulletBase* b = Fire(*factory, *me, *far, {0, 0, 0}).bullet;
  // For the player's bullets the skill's `value` is the starting speed and `value2` the
  // acceleration, in place of the 5.0 a bot's bullet starts with.
  const SkillProperty* rate = cfg.shopSkill.GetCurrentSkill(ShopSkillType::SkillAttackRate);
  EXPECT_FLOAT_EQ(b->speed, rate->value);
  EXPECT_FLOAT_EQ(b->acceSpeed, rate->value2);
}

TEST_F(Bullet, HitOnAnEscortDestroysOnlyThatEscort) {
  SkiffBase* me = MakeSkiff({0, 0, 0}, 0, 0, 0, true);
  SkiffBase* victim = MakeSkiff({0, 0, 6}, 0, 3);
  // Index 2 is the last of three escorts, the one expected to be hit.
  SkiffChild* newest = victim->skiffChildrenList[2];
  Fired f = Fire(*factory, *me, *victim, {0, 0, 0});
  // Stops on the first frame the count changes, so the check for 2 sees one hit and no more; 200
  // frames is the limit if nothing is hit.
  for (int i = 0; i < 200 && victim->childAirPlaneCount() == 3; ++i) app.Frame();
  EXPECT_EQ(victim->childAirPlaneCount(), 2);
  EXPECT_EQ(std::count(victim->skiffChildrenList.begin(), victim->skiffChildrenList.end(), newest), 0);
  EXPECT_EQ(victim->DeadNum, 0);
  EXPECT_FALSE(f.bullet->GetGameObject().ActiveSelf());  // back in its pool
  EXPECT_EQ(Count(AudioConst::AirDead), 1);
  EXPECT_GE(haptics, 1);
}

TEST_F(Bullet, TargetGoneMeansTheBulletIsDroppedWithoutAHit) {
  SkiffBase* me = MakeSkiff({0, 0, 0}, 0, 0, 0, true);
  SkiffBase* victim = MakeSkiff({0, 0, 20}, 0, 2);
  Fired f = Fire(*factory, *me, *victim, {0, 0, 0});
  app.Frame();
  // Switching the object off is not a hit: the escort stays in the victim's list, so the count
  // below is still 2 while the bullet goes back.
  f.target.Target->SetActive(false);
  app.Frame();
  EXPECT_FALSE(f.bullet->GetGameObject().ActiveSelf());
  EXPECT_EQ(victim->childAirPlaneCount(), 2);
  EXPECT_EQ(Count(AudioConst::AirDead), 1);  // every player bullet that ends plays it
}

TEST_F(Bullet, ABulletAtABareLeadDestroysIt) {
  SkiffBase* bot = MakeSkiff({0, 0, 0}, 0, 0);
  SkiffBase* victim = MakeSkiff({0, 0, 5}, 0, 0);
  // With no escorts the victim's target is the lead itself, so this single hit counts as a death
  // and a kill. Both skiffs are bots, hence no sound.
  Fire(*factory, *bot, *victim, {0, 0, 0});
  Frames(100);
  EXPECT_EQ(victim->DeadNum, 1);
  EXPECT_EQ(bot->KillNum, 1);
  EXPECT_TRUE(sounds.empty());
}

// Whatever on the target reacts to hits hears of it once, with the shooter and its name.
TEST_F(Bullet, AHitReachesEveryReceiverOnTheTarget) {
  struct Receiver : engine::Behaviour, IOnDestroy {
    std::vector<std::string>* heard = nullptr;
    void OnBeDestroy(SkiffBase* killer, const std::string& name) override {
      heard->push_back((killer ? "killer " : "none ") + name);
    }
  };
  SkiffBase* me = MakeSkiff({0, 0, 0}, 0, 0);
  me->UserName = "Ann";
  std::vector<std::string> heard;
  for (int receivers : {1, 2}) {
    heard.clear();
    engine::GameObject* target = engine::GameObject::Create("target");
    target->GetTransform().SetPosition({0, 0, 3});
    for (int i = 0; i < receivers; ++i) target->AddComponent<Receiver>()->heard = &heard;
    TargetTransform t;
    t.skiffType = SkiffType::SkiffChild;
    t.Target = target;
    me->ShotBullet(t, {0, 0, 0});
    Frames(60);
    // One receiver must give one "killer Ann" and two must give two, so the comparison fails both
    // when a receiver is skipped and when one is told twice.
    EXPECT_EQ(heard, std::vector<std::string>(static_cast<size_t>(receivers), "killer Ann")) << receivers;
  }
}

}  // namespace
}  // namespace test
