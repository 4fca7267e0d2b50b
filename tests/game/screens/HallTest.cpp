// The hall through the finger: starting a match, the shop skills with gold and with a
// video (and the lock after it), the payout after a match, the badges and the colours.
#include <gtest/gtest.h>

#include <limits>

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/config/MainConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/screens/FlyGold.h"
#include "game/screens/UIHall.h"
#include "game/screens/UIPropertyBtnBase.h"
#include "game/screens/UISimpleMsg.h"
#include "game/screens/UISkillBuyButton.h"
#include "game/shell/EventConst.h"
#include "game/ui/UIPressBtnAnimation.h"
#include "tests/game/screens/HallTestSupport.h"

namespace hallscreens {
namespace {

using EventDispatchSync::EventDispatch;
using Status = SBGameStatus::GameStatus;

// Drives the hall through taps, stored progress and status changes, then reads the result from the
// player's record, the labels, the analytics log and the recorded native calls. Progress goes into
// Prefs before Boot, which builds the scene from it. Hall() looks the screen up on each call, so
// it gives null once the hall has closed and the new hall after a switch to Over; widgets are
// therefore fetched again after a switch. A frame lasts 0.02 s and a tap takes two frames, and the
// timed checks count on both.
struct HallTest : HallScreenTest {
  UIHall* Hall() const { return Screen<UIHall>(UIHall::Path); }
  // Index 0 is the attack range, 1 the attack rate and 2 the offline reward; the tests rely on
  // this order.
  UIPropertyBtnBase* Skill(size_t i) const { return Hall()->uIPropertyBtnBases[i].Get(); }
  // The position indexes the hall's own array without a range check, so reordering that array
  // makes the bare numbers in these tests tap other buttons.
  engine::Button* Button(int position) const {
    return Hall()->M_Buttons[static_cast<size_t>(position)].Get();
  }
  // The badge is found as the button's first child; a child placed ahead of it would be checked in
  // its stead.
  engine::GameObject& Badge(int position) const {
    return Button(position)->GetTransform().GetChild(0)->GetGameObject();
  }
  int skillEvents = 0;
  // Counts from the moment of the call, which both users make after Boot, so events raised while
  // the hall is built stay out. The receiver holds this, and the base fixture's destructor clears
  // the bus.
  void CountSkillEvents() {
    EventDispatch::RegisterReceiver<Boxed>(EventConst::UpdateShopSkill, [this](Boxed) { ++skillEvents; });
  }
};

TEST_F(HallTest, StartButtonOpensTheGuideThenTheHallFadesOutAndCloses) {
  Boot();
  ASSERT_NE(Hall(), nullptr);
  Tap(Hall()->btnAnimation.Get());
  EXPECT_EQ(game->GameStatus, Status::Guid);
  EXPECT_NE(game->UIMgr->GetUIByPath("Game/UI/UIGuid"), nullptr);
  EXPECT_EQ(Plays(UIHall::kStartSound), 1);
  EXPECT_EQ(Stat("MAIN_PAGE_001"), 1u);
  // The hall takes no more touches while it fades for half a second, then it is gone.
  ASSERT_NE(Hall(), nullptr);
  EXPECT_FALSE(Hall()->canvasGroup->blocksRaycasts);
  // 30 frames, five more than the half-second fade needs.
  Seconds(0.6f);
  EXPECT_EQ(Hall(), nullptr);
}

// Buys one level of each skill in turn from a single purse of 1000, so gold, events and sounds are
// compared with running totals.
TEST_F(HallTest, BuyingASkillChargesItsPriceRaisesItsLevelAndTellsTheSkiff) {
  engine::Prefs::SetString("Gold", "1000");
  Boot();
  CountSkillEvents();
  struct Case {
    size_t button;
    ShopSkillType type;
    const char* analytics;  // null: the offline skill reports nothing
  };
  int64_t gold = 1000;
  int sounds = 0;
  for (const Case& c : {Case{0, ShopSkillType::SkillAttackRange, "MAIN_PAGE_008"},
                        Case{1, ShopSkillType::SkillAttackRate, "MAIN_PAGE_009"},
                        Case{2, ShopSkillType::SkillOfflineReward, nullptr}}) {
    SCOPED_TRACE(c.button);
    const ShopSkillConfig& shop = *game->shopSkillCfg;
    // Read before the tap, because a purchase moves GetCurrentSkill on to the next level and its
    // price.
    const int64_t price = shop.GetCurrentSkill(c.type)->goldValue;
    EXPECT_EQ(Skill(c.button)->texGold->GetText(), std::to_string(price));
    // The prefix matches every event from MAIN_PAGE_000 to MAIN_PAGE_009, so an unchanged count
    // proves that the offline skill reported none of them.
    const size_t logged = Stat("MAIN_PAGE_00");
    Tap(Skill(c.button));
    gold -= price;
    EXPECT_EQ(User().Gold(), gold);
    EXPECT_EQ(shop.GetCurentIndex(c.type), 1);
    // The label counts from one while the index counts from zero: index 1 reads as level 2.
    EXPECT_EQ(Skill(c.button)->texValue->GetText(), "等级 2");
    EXPECT_EQ(Skill(c.button)->texGold->GetText(), std::to_string(shop.GetCurrentSkill(c.type)->goldValue));
    // One event for each purchase so far: 1, 2, then 3.
    EXPECT_EQ(skillEvents, static_cast<int>(c.button) + 1);
    Seconds(0.2f);  // past the shell's sound window
    EXPECT_EQ(Plays(UIPropertyBtnBase::kBuySound), ++sounds);
    EXPECT_EQ(Stat("MAIN_PAGE_00"), logged + (c.analytics ? 1 : 0));
    if (c.analytics) {
      EXPECT_EQ(Stat(c.analytics), 1u);
    }
  }
  // The counter runs down to what is left.
  Seconds(1.0f);
  EXPECT_EQ(Hall()->texGold->GetText(), std::to_string(gold));
  EXPECT_EQ(Hall()->GoldValue(), gold);
}

TEST_F(HallTest, WithoutGoldTheFirstTwoOfferAVideoLevelFollowedByAThreeMinuteLock) {
  Boot();  // no gold at all
  CountSkillEvents();
  // The offline skill has no offer.
  Tap(Skill(2));
  EXPECT_EQ(Calls("ShowReward"), 0u);

  UIPropertyBtnBase* range = Skill(0);
  Tap(range);
  EXPECT_EQ(Calls("ShowReward"), 1u);
  Frames(1);  // the video's reward arrives
  EXPECT_EQ(game->shopSkillCfg->SkillAttackRangeIndex(), 1);
  // A level won by video is announced on the same event as a bought one, but costs no gold.
  EXPECT_EQ(skillEvents, 1);
  EXPECT_EQ(Stat("MAIN_PAGE_006"), 1u);
  EXPECT_EQ(User().Gold(), 0);
  EXPECT_EQ(range->texAd->GetText(), "03:00");
  EXPECT_FALSE(range->buyBtn->Interactable());
  EXPECT_TRUE(range->uIEffects[0]->Enabled());

  Seconds(1.0f);
  EXPECT_EQ(range->texAd->GetText(), "02:59");
  Tap(range);  // locked: no second video
  EXPECT_EQ(Calls("ShowReward"), 1u);

  // Added to the 1 s above and the two frames of the locked tap, this makes 180.54 s, just past
  // the 180 s lock.
  Seconds(179.5f);
  EXPECT_EQ(range->texAd->GetText(), "免费升级");
  EXPECT_TRUE(range->buyBtn->Interactable());
  EXPECT_FALSE(range->uIEffects[0]->Enabled());
  Tap(range);
  EXPECT_EQ(Calls("ShowReward"), 2u);

  // The second button reports its own event.
  Tap(Skill(1));
  // The reward of the second range video already arrived during the tap on Skill(1); this frame
  // delivers the attack rate's own.
  Frames(1);
  EXPECT_EQ(Stat("MAIN_PAGE_007"), 1u);
  EXPECT_EQ(game->shopSkillCfg->SkillAttackRateIndex(), 1);
}

TEST_F(HallTest, ALastLevelShowsMaxAndTakesNoInput) {
  engine::Prefs::SetString("Gold", "100000");
  Boot();
  game->shopSkillCfg->SetSkillAttackRangeIndex(100);  // clamped to the last level
  // Setting the index alone is not relied on to redraw the button. One gold less is still plenty,
  // so it is the last level and not the price that stops the purchase.
  User().SetGold(100000 - 1);                         // a gold change refreshes the buttons
  UIPropertyBtnBase* range = Skill(0);
  EXPECT_EQ(range->texGold->GetText(), "最大");
  // The last index is size - 1 and the label adds one, so the level shown equals the number of
  // levels.
  EXPECT_EQ(range->texValue->GetText(),
            "等级 " + std::to_string(game->shopSkillCfg->SkillAttackRanges.size()));
  EXPECT_FALSE(range->buyBtn->Interactable());
  Tap(range);
  EXPECT_EQ(User().Gold(), 100000 - 1);
}

// Plays two rounds through one game, so the second starts from the gold and counter the first left
// behind. Fewer coins fly for a worse rank: 15 - 9 = 6, then 15 - 0 = 15.
TEST_F(HallTest, AfterAMatchCoinsFlyInThenTheGoldIsPaidAndTheCounterRunsFromOldGold) {
  engine::Prefs::SetString("Gold", "100");
  engine::Prefs::SetString(UIHall::kOldGoldKey, "100");
  Boot();
  for (int rank : {9, 0}) {
    SCOPED_TRACE(rank);
    EndedRound(rank);
    // Both amounts are taken before the switch, since the new hall starts the payout that changes
    // the gold.
    const int64_t before = User().Gold();
    const int64_t paid = User().GetRankGold(rank, 0);
    game->SwitchToGameStatus(Status::Over);  // back to a new hall, which plays the payout
    ASSERT_NE(FlyGold::Ins.Get(), nullptr);
    EXPECT_EQ(FlyGold::Ins->items.size(), static_cast<size_t>(15 - rank));
    EXPECT_FALSE(Hall()->canvasGroup->blocksRaycasts);
    Tap(Hall()->btnAnimation.Get());  // no touches while the coins fly
    EXPECT_EQ(game->GameStatus, Status::Hall);

    // With the two frames of the tap this is 1.14 s after the switch, still unpaid; 0.2 s later,
    // at 1.34 s, the gold must be there. The payment has to fall between the two.
    Seconds(1.1f);
    EXPECT_EQ(User().Gold(), before);
    Seconds(0.2f);
    EXPECT_EQ(User().Gold(), before + paid);
    EXPECT_TRUE(Hall()->canvasGroup->blocksRaycasts);
    EXPECT_GE(Plays(FlyGold::kCoinSound), 1);
    // The counter climbs over 0.8 s from the last value it showed, and stores where it stops.
    Seconds(0.4f);
    // The counter started at most 0.2 s before the last checks, so now it has run for 0.4 to 0.6 s
    // of its 0.8 s and must lie strictly between the two amounts.
    const int64_t mid = Hall()->GoldValue();
    EXPECT_GT(mid, before);
    EXPECT_LT(mid, before + paid);
    EXPECT_EQ(Hall()->texGold->GetText(), std::to_string(mid));
    EXPECT_EQ(engine::Prefs::GetString(UIHall::kOldGoldKey, ""), std::to_string(before));
    Seconds(0.5f);
    EXPECT_EQ(engine::Prefs::GetString(UIHall::kOldGoldKey, ""), std::to_string(before + paid));
    // Lets the late coins land, as the next round expects exactly its own number of coins in the
    // list.
    Seconds(2.0f);
    EXPECT_TRUE(FlyGold::Ins->items.empty());
  }
  // A change to the value already shown starts no counter.
  User().SetGold(User().Gold());
  // The counter's tween is registered under the hall's instance id, which is how its absence can
  // be checked.
  EXPECT_FALSE(engine::Tweens::IsTweening(Hall()->GetInstanceID()));
}

TEST_F(HallTest, ExperienceBarFillsFromTheOldValueAndTheStarPulsesOnALevelUp) {
  engine::Prefs::SetInt("EX", 40);  // of 50 for level 1
  Boot();
  EXPECT_FLOAT_EQ(Hall()->imgXP->FillAmount(), 40.0f / 50.0f);
  EndedRound(0);  // 60 experience: a level up
  game->SwitchToGameStatus(Status::Over);
  // The record has already gained its level here, yet the bar still stands at 40/50 = 0.8: it is
  // drawn from the old value and animated afterwards.
  EXPECT_FLOAT_EQ(Hall()->imgXP->FillAmount(), 40.0f / 50.0f);
  EXPECT_EQ(User().EXLevel(), 1);
  // Computed after the level-up, so it uses the experience needed for the new level. The casts
  // keep the division from truncating to 0.
  const float target = static_cast<float>(User().EX()) / static_cast<float>(User().GetNextLevelEX());
  Frames(2);
  EXPECT_EQ(Hall()->textXP->GetText(),
            std::to_string(User().EX()) + "/" + std::to_string(User().GetNextLevelEX()) + "xp");
  EXPECT_EQ(Hall()->texLevel->GetText(), "1");
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Hall()->imgXP->FillAmount(), target);
  // The star is near its peak of 1.5 about 0.54 s after the switch, and back at 1 a second later.
  EXPECT_NEAR(Hall()->imgStar->LocalScale().x, 1.5f, 0.05f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(Hall()->imgStar->LocalScale().x, 1.0f);
}

TEST_F(HallTest, SkinAndMapButtonsAppearWithLevelsAndShowTheirBadgeOnAnUnlock) {
  Boot();
  struct Case {
    int level;
    bool map, skin;
  };
  // Each pass opens a new hall at the next level: the map button comes at level 1 and the skin
  // button at level 2.
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
    SCOPED_TRACE(c.level);
    User().SetEXLevel(c.level);
    User().CurrentRankIndex = 9;  // too little experience for a level up
    game->SwitchToGameStatus(Status::Over);
    Frames(1);
    EXPECT_EQ(Button(UIHall::kMapButton)->GetGameObject().ActiveSelf(), c.map);
    EXPECT_EQ(Button(UIHall::kSkinButton)->GetGameObject().ActiveSelf(), c.skin);
  }
  // The hall ignores touches during the payout, so without this wait the tap on the map button
  // below would do nothing.
  Seconds(1.3f);  // the payout gives the touches back
  EventDispatch::Dispatch<int>(EventConst::UnLockNewMap, 2);
  EXPECT_EQ(Hall()->UnlockMapIndex, 2);
  EXPECT_TRUE(Badge(UIHall::kMapButton).ActiveSelf());
  Tap(Button(UIHall::kMapButton));
  EXPECT_FALSE(Badge(UIHall::kMapButton).ActiveSelf());
  EXPECT_EQ(Stat("MAIN_PAGE_005"), 1u);
}

TEST_F(HallTest, EveryThirdColourChangeShowsAnInterstitialAndThePreviewFollows) {
  Boot();
  const size_t before = Calls("ShowNormal");
  for (int i = 0; i < 6; ++i) Tap(Button(5));  // RightSkin
  EXPECT_EQ(User().UserColorIndex(), 6);
  // Six changes give two interstitials, on every third one. The count from before is subtracted
  // because building the hall may have made such calls too.
  EXPECT_EQ(Calls("ShowNormal"), before + 2);
  EXPECT_EQ(Hall()->lightImag->color, game->mainCfg->uiColors[6].LightColor);
  Tap(Button(4));  // LeftSkin
  EXPECT_EQ(User().UserColorIndex(), 5);
  // Both arrows report the same event: six steps right and one left make seven.
  EXPECT_EQ(Stat("MAIN_PAGE_003"), 7u);
  // A stored colour at either end of its type steps over the end like any other.
  engine::Prefs::SetInt("UserColorIndex", std::numeric_limits<int>::max());
  // The extreme is written straight to Prefs and the tap picks it up, so the index is read from
  // the store. One step right of the largest int must wrap to 0, and one step left of the smallest
  // to 9, without overflowing.
  Tap(Button(5));
  EXPECT_EQ(User().UserColorIndex(), 0);
  engine::Prefs::SetInt("UserColorIndex", std::numeric_limits<int>::min());
  Tap(Button(4));
  EXPECT_EQ(User().UserColorIndex(), 9);
}

TEST_F(HallTest, AStoreThatCannotBeWrittenSaysSoInEveryHall) {
  auto store = std::make_unique<engine::MemoryPrefsStore>();
  // Set before the move, after which this pointer is empty, and before Boot, so the first hall
  // already finds it.
  store->SetNotKeptReason("the file is read-only");
  engine::Prefs::Use(std::move(store));
  Boot();
  UISimpleMsg* tips = game->UISimpleMsg->GetComponent<UISimpleMsg>();
  EXPECT_EQ(tips->Showing(GameMain::kProgressNotKept), 1u);
  // Outlasts the message, so the next count of 1 can only come from the new hall.
  Seconds(5.0f);
  EXPECT_EQ(tips->Showing(GameMain::kProgressNotKept), 0u);
  game->SwitchToGameStatus(Status::Over);
  EXPECT_EQ(tips->Showing(GameMain::kProgressNotKept), 1u);

  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());  // one meant to be in memory
  Seconds(5.0f);
  game->SwitchToGameStatus(Status::Over);
  EXPECT_EQ(tips->Showing(GameMain::kProgressNotKept), 0u);
}

// One video reward does two things in the same frame: it adds the escorts and leaves the hall for
// the guide. The analytics event is already there before the reward arrives.
TEST_F(HallTest, TheVideoStartGivesThirtyEscortsAndStartsLikeTheStartButton) {
  Boot();
  const int escorts = Player()->childAirPlaneCount();
  Tap(Button(1));  // BtnAD30
  EXPECT_EQ(Stat("MAIN_PAGE_002"), 1u);
  Frames(1);
  EXPECT_EQ(Player()->childAirPlaneCount(), escorts + UIHall::kAdEscorts);
  EXPECT_EQ(game->GameStatus, Status::Guid);
  EXPECT_FALSE(Button(1)->GetGameObject().ActiveSelf());
  Seconds(0.6f);
  EXPECT_EQ(Hall(), nullptr);
}

TEST_F(HallTest, EditingTheNameStoresItAtOnce) {
  Boot();
  EXPECT_EQ(Hall()->uerNameIput->GetText(), User().UserName());
  // No frame runs before the check, so the store must happen inside the text change itself.
  Hall()->uerNameIput->SetText("Ace");
  EXPECT_EQ(User().UserName(), "Ace");
}

TEST_F(HallTest, EveryControlIsTheTopmostThingUnderItsCentre) {
  // Level 2 brings out both the map and the skin button, so they are checked as well.
  engine::Prefs::SetInt("EXLevel", 2);
  Boot();
  Seconds(1.2f);
  std::vector<engine::GameObject*> controls;
  for (auto& b : Hall()->M_Buttons)
    if (b && b->GetGameObject().ActiveInHierarchy()) controls.push_back(&b->GetGameObject());
  for (auto& s : Hall()->uIPropertyBtnBases) controls.push_back(&s->GetGameObject());
  controls.push_back(&Hall()->btnAnimation->GetGameObject());
  controls.push_back(&Hall()->uerNameIput->GetGameObject());
  for (engine::GameObject* go : controls) {
    SCOPED_TRACE(go->Name());
    auto hits = engine::EventSystem::Current()->RaycastAll(ScreenPoint(*go));
    ASSERT_FALSE(hits.empty());
    engine::GameObject* top = hits[0].gameObject.Get();
    // The top hit may be a graphic inside the control, such as its label; anything else on top
    // would take the touch.
    EXPECT_TRUE(top == go || top->GetTransform().IsChildOf(&go->GetTransform()));
    auto* rect = static_cast<engine::RectTransform*>(&go->GetTransform());
    EXPECT_GE(rect->GetRect().size.y, 96.0f);  // thumb-sized
  }
}

}  // namespace
}  // namespace hallscreens

namespace hallscreens {
namespace {

// Sends the two halves of a tap separately, because the sunken state exists only between press and
// release.
TEST_F(HallTest, ASkillButtonSinksWhilePressedAndPulsesOnRelease) {
  engine::Prefs::SetString("Gold", "1000");
  Boot();
  UIPropertyBtnBase* skill = Skill(0);
  engine::RectTransform* content = skill->buyBtn->rectTransforms[0].Get();
  const glm::vec2 rest = content->AnchoredPosition();
  auto& haptics = static_cast<engine::RecordingHaptics&>(engine::Haptics::Current());
  // A baseline, so that only the pulse of this press is counted.
  const size_t pulses = haptics.impacts.size();
  const glm::vec2 at = ScreenPoint(skill->GetGameObject());
  engine::PointerInput::Push(engine::PointerPhase::Down, at, 0);
  app.Frame();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, rest.y + skill->buyBtn->yOffset);
  EXPECT_EQ(User().Gold(), 1000);  // buying waits for the release
  engine::PointerInput::Push(engine::PointerPhase::Up, at, 0);
  app.Frame();
  EXPECT_EQ(content->AnchoredPosition(), rest);
  EXPECT_LT(User().Gold(), 1000);
  EXPECT_EQ(haptics.impacts.size(), pulses + 1);
}

TEST_F(HallTest, MoreGamesShowsAndCallsTheGameCentreOnlyOnItsChannel) {
  // The answers are set before Boot so that they are ready whenever the hall asks for the channel.
  native->Returns("tj.APP.ExApi", "Channel", std::string("oppo"));
  // Returns an object, so that the caller has something on which to make the jump call counted
  // below.
  native->On("com.nearme.game.sdk.GameCenterSDK", "getInstance", [this](const engine::JavaCall&) {
    return engine::JavaValue{native->NewObject("com.nearme.game.sdk.GameCenterSDK")};
  });
  Boot();
  engine::Button* more = Button(6);
  ASSERT_TRUE(more->GetGameObject().ActiveInHierarchy());
  Tap(more);
  EXPECT_EQ(Calls("getInstance"), 1u);
  EXPECT_EQ(Calls("jumpLeisureSubject"), 1u);
}

}  // namespace
}  // namespace hallscreens
