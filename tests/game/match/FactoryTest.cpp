// The match factory and the small pooled parts.
#include "game/core/EventDispatch.h"
#include "game/match/Event_OnContact.h"
#include "game/shell/EventConst.h"
#include "game/ui/Event_OnUIEvent.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using MatchFactory = MatchFixture;

TEST_F(MatchFactory, DeathFoodRingFliesOutOverTheNextFrames) {
  // Ten pieces, 0.02 s apart starting from zero, put the last at 9 x 0.02 = 0.18 s. None exists
  // until a frame has run.
  factory->airDeadCircleNum = 10;
  const glm::vec3 center(5, 0, -3);
  factory->SpawnCircleFood(center, 4);
  EXPECT_TRUE(factory->FoodFactory.ActiveList.empty());
  app.Frame();  // 0.02 s of timer time: the first two
  EXPECT_EQ(factory->FoodFactory.ActiveList.size(), 2u);
  Frames(9);  // the rest 0.02 s apart (summed frame times may land just short of 0.18)
  ASSERT_EQ(factory->FoodFactory.ActiveList.size(), 10u);
  for (auto& ref : factory->FoodFactory.ActiveList) {
    FoodBase* food = ref.Get();
    // `OnGroundPos` is where the piece will land, not where it is now, so the ring can be checked
    // while the food is still in flight. Height is left out of the distance and checked on its
    // own.
    const glm::vec3 d = food->OnGroundPos - center;
    EXPECT_LE(glm::length(glm::vec2(d.x, d.z)), 1.5f * factory->airDeadFoodRadius + 1e-4f);
    EXPECT_FLOAT_EQ(food->OnGroundPos.y, cfg.main.foodY);
  }
}

TEST_F(MatchFactory, TheMatchEndsWhenOneSkiffIsLeft) {
  std::vector<GameStatus> statuses;
  EventDispatchSync::EventDispatch::RegisterReceiver<GameStatus>(
      EventConst::UpGameStatus, [&](GameStatus s) { statuses.push_back(s); });
  std::vector<SkiffBase*> skiffs;
  skiffs.push_back(MakeSkiff({0, 0, 0}, 0, 0, 0, true));
  for (int i = 1; i < 10; ++i) skiffs.push_back(MakeSkiff({static_cast<float>(i) * 5, 0, 0}, 0, 0));
  // Destroys bots 1 to 8, which leaves the player and bot 9: two skiffs, so play goes on. Only the
  // ninth loss ends the match.
  for (int i = 1; i <= 8; ++i) factory->DestroySkiff(skiffs[static_cast<size_t>(i)]);
  EXPECT_EQ(Hooks().Status, GameStatus::Play);
  EXPECT_FALSE(skiffs[8]->GetGameObject().ActiveSelf());
  // The size of this list is therefore no count of living skiffs; a destroyed one is told by its
  // inactive object.
  EXPECT_EQ(factory->skiffPoolList.size(), 10u);  // destroyed bots stay listed
  factory->DestroySkiff(skiffs[9]);
  EXPECT_EQ(Hooks().Status, GameStatus::OverLoading);
  // Comparing the whole list also proves the end is announced once, not again for each skiff.
  EXPECT_EQ(statuses, std::vector<GameStatus>{GameStatus::OverLoading});
}

TEST_F(MatchFactory, ClearAllTakesEveryMatchObjectDown) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 5);
  factory->CreatFood({0, 1, 0}, {3, 0, 3});
  // Refs turn false when their object is destroyed, which a raw pointer could not show. They are
  // read only after a frame has run.
  engine::Ref<engine::GameObject> skiff = &s->GetGameObject();
  engine::Ref<engine::GameObject> escort = &s->skiffChildrenList[0]->GetGameObject();
  factory->ClearAll();
  app.Frame();
  EXPECT_FALSE(skiff);
  EXPECT_FALSE(escort);
  EXPECT_TRUE(factory->skiffPoolList.empty());
}

TEST_F(MatchFactory, AnEffectGoesBackAfterTwoSecondsUnlessTheMatchIsOver) {
  ParsystemRes* boom = factory->SpawnPar({1, 2, 3}, glm::vec3(0.6f), FactoryMgr::BoomEffPath);
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->GetTransform().Position(), glm::vec3(1, 2, 3));
  // 99 frames are 1.98 s, so the effect is still out; two more make 2.02 s and it has gone back.
  Frames(99);
  EXPECT_TRUE(boom->GetGameObject().ActiveSelf());
  Frames(2);
  EXPECT_FALSE(boom->GetGameObject().ActiveSelf());
  ParsystemRes* again = factory->SpawnPar({0, 0, 0}, glm::vec3(1), FactoryMgr::BoomEffPath);
  EXPECT_EQ(again, boom);  // reused, and timed afresh
  // Set before the second run is up: 110 frames are 2.2 s, past the two seconds, yet with the
  // status at Over the effect is left where it is.
  Hooks().Status = GameStatus::Over;
  Frames(110);
  EXPECT_TRUE(again->GetGameObject().ActiveSelf());
}

TEST_F(MatchFactory, ShadowFollowsAtItsOwnHeight) {
  SkiffBase* s = MakeSkiff({0, 3, 0}, 0, 0);
  ShadowBase* shadow = s->shadowBase;
  ASSERT_NE(shadow, nullptr);
  s->GetTransform().SetPosition({4, 7, 2});
  app.Frame();
  // Only x and z come from the skiff. From (4, 7, 2) the shadow takes 4 and 2, while the skiff's
  // height of 7 is ignored in favour of `Height`.
  EXPECT_EQ(shadow->GetTransform().Position(), glm::vec3(4, shadow->Height, 2));
}

TEST_F(MatchFactory, ContactRelayIsAddedOnce) {
  engine::GameObject* go = engine::GameObject::Create("x");
  // The second call must return the relay already on the object, since two relays would report one
  // contact twice.
  EXPECT_EQ(Event_OnContact::Add(*go), Event_OnContact::Add(*go));
}

TEST_F(MatchFactory, MissingTemplateYieldsNothing) {
  EXPECT_EQ(factory->CreatSkiff("Game/Nope"), nullptr);
  EXPECT_EQ(factory->SpawnPar({0, 0, 0}, glm::vec3(1), "Game/Nope"), nullptr);
  // A failed creation must also leave no empty entry in the skiff list, where later loops would
  // meet it.
  EXPECT_TRUE(factory->skiffPoolList.empty());
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(UIEventRelay, ForwardsEachPointerEventToItsCallbackOnce) {
  // This test needs no match, so it makes its own app instead of using the fixture; the app comes
  // before the first object and outlives the calls below.
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::GameObject* go = engine::GameObject::Create("button");
  Event_OnUIEvent* relay = Event_OnUIEvent::Add(*go);
  EXPECT_EQ(Event_OnUIEvent::Add(*go), relay);
  std::vector<std::string> got;
  relay->OnPointerDownEvent += [&](engine::PointerEventData&) { got.push_back("down"); };
  relay->OnDragEvent +=
      [&](engine::PointerEventData& e) { got.push_back("drag" + std::to_string(e.pointerId)); };
  engine::PointerEventData e;
  e.pointerId = 3;
  // Each call picks out one handler interface, so the relay has to implement all three, even where
  // no callback is set.
  engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(go, [&](auto& h) { h.OnPointerDown(e); });
  engine::ExecuteEvents::Execute<engine::IDragHandler>(go, [&](auto& h) { h.OnDrag(e); });
  engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
      go, [&](auto& h) { h.OnPointerClick(e); });  // unset: nothing
  // "drag3" shows that the event data, here pointer 3, reaches the callback, and the exact list
  // shows that the click added nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"down", "drag3"}));
}

}  // namespace
}  // namespace test
