// Two matches in one scene at once: each object answers to its own match (its hooks, its
// status, its factory's pools, its crown), and a match that is gone is never called again.
#include "game/match/SkiffChild.h"
#include "game/shell/AudioConst.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using FoodStatus = FoodBase::FoodStatus;

// A second match beside the fixture's, with its own journal.
struct OtherMatch {
  std::vector<std::string> sounds;
  int haptics = 0;
  std::vector<SBGameStatus::GameStatus> switched;
  std::unique_ptr<MatchContext> match;
  std::unique_ptr<FactoryMgr> factory;

  explicit OtherMatch(const MatchHooks& like) {
    MatchHooks hooks = like;
    hooks.PlayAudio = [this](const std::string& key) { sounds.push_back(key); };
    hooks.Haptic = [this] { ++haptics; };
    hooks.SwitchToGameStatus = [this](SBGameStatus::GameStatus s) { switched.push_back(s); };
    match = std::make_unique<MatchContext>(std::move(hooks));
    factory = std::make_unique<FactoryMgr>(*match);
    stepper = engine::GameObject::Create("OtherStepper")->AddComponent<LiveStepper>();
    stepper->factory = factory.get();
  }
  LiveStepper* stepper = nullptr;
  // Tears it down as its world would, the objects going at the end of the frame.
  void Drop() {
    engine::Destroy(&stepper->GetGameObject());
    factory->ClearAll();
    factory.reset();
    match.reset();
  }
};

FoodBase* Lying(FactoryMgr& f, glm::vec3 p) {
  FoodBase* food = f.FoodFactory.SpawnObject(FactoryMgr::FoodPath, p);
  food->GetTransform().SetLocalScale(glm::vec3(1));
  food->foodStatus = FoodStatus::OnGround;
  return food;
}

SkiffBase* Player(FactoryMgr& f, glm::vec3 pos, int escorts) {
  SkiffBase* s = f.CreatPlayer();
  s->IsPlayer = true;
  s->GetTransform().SetPosition(pos);
  s->SetSkinMaterials(0, 0);
  s->SpwnAirChilds(escorts);
  return s;
}

size_t LiveCount(const std::vector<engine::Ref<FoodBase>>& list) {
  size_t n = 0;
  for (const auto& r : list) n += static_cast<bool>(r);
  return n;
}

struct MatchContextTest : MatchFixture {};

TEST_F(MatchContextTest, TwoMatchesAtOnceEachHearOnlyTheirOwnObjects) {
  OtherMatch b(Hooks());
  SkiffBase* mine = Player(*factory, {-20, 0, 0}, 2);
  SkiffBase* theirs = Player(*b.factory, {20, 0, 0}, 2);
  EXPECT_EQ(mine->Match(), match.get());
  EXPECT_EQ(theirs->Match(), b.match.get());
  EXPECT_EQ(theirs->skiffChildrenList[0]->Match(), b.match.get());

  // Each eats one coin of its own match: the escort, the pulse and the sound are its own,
  // and the coin goes back to its own factory's pool.
  Lying(*factory, {-19.5f, 0, 0});
  Lying(*b.factory, {20.5f, 0, 0});
  Frames(40);
  EXPECT_EQ(mine->childAirPlaneCount(), 3);
  EXPECT_EQ(theirs->childAirPlaneCount(), 3);
  EXPECT_EQ(haptics, 1);
  EXPECT_EQ(b.haptics, 1);
  EXPECT_EQ(Count(AudioConst::EatFood), 1);
  EXPECT_EQ(b.sounds, (std::vector<std::string>{AudioConst::EatFood}));
  EXPECT_EQ(LiveCount(factory->FoodFactory.ActiveList), 0u);
  EXPECT_EQ(LiveCount(b.factory->FoodFactory.ActiveList), 0u);
  EXPECT_EQ(factory->SkiffChildFactory.ActiveList.size(), 3u);
  EXPECT_EQ(b.factory->SkiffChildFactory.ActiveList.size(), 3u);

  // The status is each match's own: the one that is ending holds its skiffs still.
  b.match->hooks.Status = GameStatus::OverLoading;
  mine->status = theirs->status = SkiffStatus::Alive;
  const glm::vec3 minePos = mine->GetTransform().Position(), theirPos = theirs->GetTransform().Position();
  Frames(5);
  EXPECT_NE(mine->GetTransform().Position(), minePos);
  EXPECT_EQ(theirs->GetTransform().Position(), theirPos);

  // Each champion wears its own match's crown.
  engine::GameObject* crownA = engine::GameObject::Create("CrownA");
  engine::GameObject* crownB = engine::GameObject::Create("CrownB");
  match->CrownObj = crownA;
  b.match->CrownObj = crownB;
  mine->SetChampion(true);
  theirs->SetChampion(true);
  EXPECT_EQ(crownA->GetTransform().Parent(), &mine->GetTransform());
  EXPECT_EQ(crownB->GetTransform().Parent(), &theirs->GetTransform());
  b.Drop();
}

TEST_F(MatchContextTest, AMatchDroppedMidPlayIsNeverCalledAgain) {
  auto b = std::make_unique<OtherMatch>(Hooks());
  SkiffBase* theirs = Player(*b->factory, {20, 0, 0}, 1);
  SkiffBase* target = Player(*b->factory, {25, 0, 0}, 1);
  // Under way when it goes: a coin flying into its player, a bullet in the air and death
  // food still to come out.
  Lying(*b->factory, {20.5f, 0, 0});
  Frames(3);
  theirs->ShotBullet(target->OnGetTransform(), theirs->GetTransform().Position());
  b->factory->SpawnCircleFood({20, 0, 0}, 0);
  b->Drop();
  SkiffBase* mine = Player(*factory, {-20, 0, 0}, 1);
  Lying(*factory, {-19.5f, 0, 0});
  Frames(60);
  EXPECT_TRUE(b->sounds.empty());
  EXPECT_EQ(b->haptics, 0);
  EXPECT_TRUE(b->switched.empty());
  // The match that is left plays on as before.
  EXPECT_EQ(mine->childAirPlaneCount(), 2);
  EXPECT_EQ(haptics, 1);
}

}  // namespace
}  // namespace test
