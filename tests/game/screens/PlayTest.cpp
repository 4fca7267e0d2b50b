// The in-match HUD on the whole game: the clock and its marks ending the match, the arena
// shrinking, the leader board, kills, players left, escort milestones and the joystick.
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "game/match/SkiffChild.h"
#include "game/screens/UIPlay.h"
#include "game/screens/UISimpleMsg.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {
namespace {

using EventDispatchSync::EventDispatch;

// Runs the match HUD inside the whole game and steps it frame by frame. SetUp switches to Play,
// lets one frame open the screen and then empties the status record, so a test sees just the
// transitions it causes. The tests move the HUD by writing its public fields and letting frames
// run, by changing the skiffs' scores and escorts, by sending events on the static bus, or by
// pointer input. They read the outcome back from texts, colours, the two message layers and the
// recorded statuses.
struct PlayTest : GameFixture {
  UIPlay* play = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    game->SwitchToGameStatus(Status::Play);
    app.Frame();
    play = Screen<UIPlay>(GameMain::UIPlayPath);
    ASSERT_NE(play, nullptr);
    statuses.clear();
  }
  UISimpleMsg* General() const { return game->UISimpleMsg->GetComponent<UISimpleMsg>(); }
  UISimpleMsg* Planes() const { return game->UISimpleMsgPlanes->GetComponent<UISimpleMsg>(); }
  // Frames until the clock has ticked `n` whole seconds.
  void Seconds(int n) {
    // A frame is 0.02 s here, so a second takes about 50 frames; the guard allows 60 and ends the
    // loop if the clock is stopped. The loop leaves on the very frame of the tick, so the caller
    // starts at the beginning of a fresh second.
    const int target = play->countTime - n;
    for (int guard = 0; play->countTime > target && guard < 60 * n; ++guard) app.Frame();
    ASSERT_EQ(play->countTime, target);
  }
  std::string Row(int i) const { return play->rankItems[static_cast<size_t>(i)].text->GetText(); }
  static std::string Expect(SkiffBase* s) { return std::to_string(s->Score()) + "  " + s->UserName; }
};

TEST_F(PlayTest, StartShowsTheOpeningTextsAndFadesIn) {
  EXPECT_EQ(TextAt(play, "Left"), "10 玩家");
  EXPECT_EQ(TextAt(play, "KillNum"), "击杀:0");
  EXPECT_EQ(play->PlayerUserID, game->UserCfg->UserID);
  EXPECT_EQ(play->leftTex->color, Player()->uIColor.LightColor);
  EXPECT_LT(play->canvasGroup->alpha, 0.1f);
  // 110 frames are 2.2 s, enough for the whole fade.
  Frames(110);
  EXPECT_FLOAT_EQ(play->canvasGroup->alpha, 1.0f);
}

TEST_F(PlayTest, TheClockMarksSixtyThirtyAndTheLastSecondsThenEndsTheMatchOnce) {
  // Starting at 62 makes the first tick land on 61, which must stay silent, and the second on 60,
  // which announces the mark.
  play->countTime = 62;
  Seconds(1);
  EXPECT_EQ(General()->Showing("60s"), 0u);
  Seconds(1);
  EXPECT_EQ(General()->Showing("60s"), 1u);
  // currentTime counts ticks upwards from the start of the match, so it is 2 after two ticks,
  // whatever was written into countTime.
  EXPECT_EQ(game->mainCfg->currentTime, 2);

  play->countTime = 31;
  Seconds(1);
  EXPECT_EQ(General()->Showing("30s"), 1u);
  // The big countdown number belongs to the last 15 seconds and is still hidden at 30.
  EXPECT_FALSE(play->countTex->GetGameObject().ActiveSelf());

  play->countTime = 16;
  Seconds(1);
  ASSERT_TRUE(play->countTex->GetGameObject().ActiveSelf());
  EXPECT_EQ(play->countTex->GetText(), "15");
  // 14 ticks take the number from 15 to 1. The match must still be running there; the tick to 0
  // ends it.
  Seconds(14);
  EXPECT_EQ(play->countTex->GetText(), "1");
  EXPECT_TRUE(statuses.empty());
  Seconds(1);
  EXPECT_FALSE(play->countTex->GetGameObject().ActiveSelf());
  EXPECT_FALSE(play->canvasGroup->blocksRaycasts);
  EXPECT_EQ(statuses, std::vector<Status>{Status::OverLoading});
  // The clock is frozen from here on.
  Frames(120);
  // 120 frames are 2.4 s, so a clock still running would tick at least twice more and could end
  // the match again.
  EXPECT_EQ(play->countTime, 0);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), Status::OverLoading), 1);
}

// A match that ends before its clock runs out (the player's skiff or the last bot destroyed)
// takes the countdown with it: no stale number under the results screen.
TEST_F(PlayTest, AMatchEndingInItsLastSecondsHidesTheCountdown) {
  // The tick from 11 to 10 falls within the last 15 seconds, so the number is on screen when the
  // match is cut short.
  play->countTime = 11;
  Seconds(1);
  ASSERT_TRUE(play->countTex->GetGameObject().ActiveInHierarchy());
  game->SwitchToGameStatus(Status::OverLoading);
  // Asks for the hierarchy, not the object's own flag, because hiding a parent also takes the
  // number off the screen.
  EXPECT_FALSE(play->countTex->GetGameObject().ActiveInHierarchy());
  Frames(120);  // the camera pulls back and the results open over the HUD
  ASSERT_NE(game->UIMgr->GetUIByPath(GameMain::UISettlePath), nullptr);
  EXPECT_FALSE(play->countTex->GetGameObject().ActiveInHierarchy());
  // The clock stopped with the match, although 2.4 s have passed.
  EXPECT_EQ(play->countTime, 10);
}

TEST_F(PlayTest, TheArenaShrinksAfterItsDelayButNeverBelowTheEndRadius) {
  MainConfig& cfg = *game->mainCfg;
  // With the delay at 0 the radius is still untouched on the frame of the first tick. The next
  // frame takes the first step, the speed times 0.02 s.
  play->ReduceRadiusTime = 0;
  const float start = cfg.currentRadius;
  Seconds(1);
  EXPECT_EQ(cfg.currentRadius, start);
  app.Frame();
  EXPECT_NEAR(cfg.currentRadius, start - cfg.ReduceRadiusSpeed * 0.02f, 1e-4f);
  // The ground follows the radius in y and z, while x, its thickness, stays 1.
  const glm::vec3 scale = Logic()->GroundObj->GetTransform().LocalScale();
  EXPECT_EQ(scale, glm::vec3(1.0f, cfg.currentRadius, cfg.currentRadius));

  // Starts below the limit on purpose: the radius must neither shrink further nor be lifted back
  // to EndRadius.
  cfg.currentRadius = cfg.EndRadius - 0.5f;
  Frames(20);
  EXPECT_EQ(cfg.currentRadius, cfg.EndRadius - 0.5f);
}

TEST_F(PlayTest, TheLeaderBoardResortsOnEachScoreChange) {
  std::vector<SkiffBase*> skiffs = Skiffs();
  // There must be more skiffs than rows, or the player could not drop off the board further down.
  ASSERT_GT(skiffs.size(), play->rankItems.size());
  SkiffBase* player = Player();
  std::vector<SkiffBase*> bots;
  for (SkiffBase* s : skiffs)
    if (s != player) bots.push_back(s);

  // The player leads: its row is white on its own colour and the extra row hides.
  player->SetScoreValue(100);
  // No frame runs between setting a score and reading the rows, so the board has to re-sort within
  // SetScoreValue itself.
  EXPECT_EQ(Row(0), Expect(player));
  EXPECT_TRUE(player->isChampion);
  EXPECT_EQ(play->rankItems[0].text->color, glm::vec4(1.0f));
  EXPECT_EQ(play->rankItems[0].bg->color, glm::vec4(glm::vec3(player->uIColor.LightColor), 0.5f));
  EXPECT_FALSE(play->playerRankItem.Active());

  // Three bots pass the player; two of them tie and keep the match's order.
  bots[2]->SetScoreValue(300);
  // bots[4] reaches 200 before bots[1], yet bots[1] must rank higher: a tie is settled by the
  // order in the match, not by who scored first.
  bots[4]->SetScoreValue(200);
  bots[1]->SetScoreValue(200);
  EXPECT_EQ(Row(0), Expect(bots[2]));
  EXPECT_EQ(Row(1), Expect(bots[1]));
  EXPECT_EQ(Row(2), Expect(bots[4]));
  EXPECT_TRUE(bots[2]->isChampion);
  EXPECT_FALSE(player->isChampion);
  // Bots have the player's colours reversed: a plain background with the text in the skiff's own
  // colour.
  EXPECT_EQ(play->rankItems[1].bg->color, play->WhiteColor);
  EXPECT_EQ(play->rankItems[1].text->color, bots[1]->uIColor.LightColor);
  // Behind 300, 200 and 200 the player's 100 is fourth, past the last row, so the extra row has to
  // show it.
  ASSERT_TRUE(play->playerRankItem.Active());
  EXPECT_EQ(play->playerRankItem.text->GetText(), Expect(player));
  EXPECT_EQ(play->playerRankItem.bg->color, player->uIColor.LightColor);
}

TEST_F(PlayTest, KillsPulseAndPlayersLeftCountTheLostBots) {
  // Each event counts as one kill whatever its payload: two events carrying 0 give 2.
  EventDispatch::Dispatch<Boxed>(EventConst::UpdatePlayerKillUI, Boxed(0));
  EventDispatch::Dispatch<Boxed>(EventConst::UpdatePlayerKillUI, Boxed(0));
  EXPECT_EQ(TextAt(play, "KillNum"), "击杀:2");
  app.Frame();
  EXPECT_GT(play->killNumTex->GetTransform().LocalScale().x, 1.0f);

  // Sent while a skiff goes, before the factory counts it.
  EventDispatch::Dispatch<Boxed>(EventConst::UpdateKillLeft, Boxed(0));
  EXPECT_EQ(TextAt(play, "Left"), "9 玩家");
  // The text is 10 minus the bots already counted minus the one now going: 10 - 0 - 1 = 9 before,
  // 10 - 3 - 1 = 6 now.
  Logic()->factoryMgr->deadBotCount = 3;
  EventDispatch::Dispatch<Boxed>(EventConst::UpdateKillLeft, Boxed(0));
  EXPECT_EQ(TextAt(play, "Left"), "6 玩家");
}

TEST_F(PlayTest, EscortMilestonesAnnounceEachMultipleOfTwentyOnce) {
  SkiffPlayer* player = Player();
  const int start = player->childAirPlaneCount();
  // Fills up to 19 whatever the match starts with, one short of the first milestone.
  player->SpwnAirChilds(19 - start);
  ASSERT_EQ(player->childAirPlaneCount(), 19);
  EXPECT_EQ(Planes()->Showing(UISimpleMsg::kSkiffChildKey), 0u);

  player->AddSkiffChild();  // 20
  // The HUD keeps the last milestone it announced. That is why falling to 19 and returning to 20
  // later stays silent.
  EXPECT_EQ(play->currentChildAirPlaneCount, 20);
  ASSERT_EQ(Planes()->Showing(UISimpleMsg::kSkiffChildKey), 1u);
  EXPECT_EQ(Planes()
                ->simpleMsgDic[UISimpleMsg::kSkiffChildKey]
                .front()
                ->GetComponentInChildren<engine::Text>()
                ->GetText(),
            "20");
  Frames(150);  // the pop ends and the box goes
  EXPECT_EQ(Planes()->Showing(UISimpleMsg::kSkiffChildKey), 0u);

  player->skiffChildrenList.back()->OnBeDestroy(nullptr, "");  // hit: 19
  player->AddSkiffChild();                                     // 20 again: nothing new
  EXPECT_EQ(Planes()->Showing(UISimpleMsg::kSkiffChildKey), 0u);

  // Goes from 20 to 40 in one call; the announcement must show the new milestone.
  player->SpwnAirChilds(20);  // 40
  EXPECT_EQ(play->currentChildAirPlaneCount, 40);
  ASSERT_EQ(Planes()->Showing(UISimpleMsg::kSkiffChildKey), 1u);
  EXPECT_EQ(Planes()
                ->simpleMsgDic[UISimpleMsg::kSkiffChildKey]
                .front()
                ->GetComponentInChildren<engine::Text>()
                ->GetText(),
            "40");
}

TEST_F(PlayTest, AJoystickDragReachesTheEventBus) {
  std::vector<bool> begins;
  std::vector<float> angles;
  EventDispatch::RegisterReceiver<bool>(EventConst::UpdateJoySticksBegin,
                                        [&](bool b) { begins.push_back(b); });
  EventDispatch::RegisterReceiver<float>(EventConst::UpdateJoySticksAngel,
                                         [&](float a) { angles.push_back(a); });

  const glm::vec2 from{360.0f, 400.0f};
  Push(engine::PointerPhase::Down, from);
  // Five steps of 20 make a drag of 100 straight to the right, which reads as 90 degrees measured
  // from up.
  for (int i = 1; i <= 5; ++i) Push(engine::PointerPhase::Move, from + glm::vec2(20.0f * i, 0.0f));
  Push(engine::PointerPhase::Up, from + glm::vec2(100.0f, 0.0f));

  ASSERT_FALSE(begins.empty());
  EXPECT_TRUE(begins.front());
  EXPECT_FALSE(begins.back());
  ASSERT_FALSE(angles.empty());
  EXPECT_NEAR(angles.back(), 90.0f, 1.0f);  // to the right of screen-up
}

TEST_F(PlayTest, ClosingLeavesTheBusAndTheJoystick) {
  engine::Ref<JoysticksPanel> stick = play->joysticksPanel;
  game->SwitchToGameStatus(Status::Over);
  app.Frame();
  EXPECT_EQ(Screen<UIPlay>(GameMain::UIPlayPath), nullptr);
  // The panel may or may not outlive the screen. If it does, its UpdateAngle must be unset, so
  // that it no longer calls into the closed HUD.
  if (JoysticksPanel* s = stick.Get()) {
    EXPECT_FALSE(s->UpdateAngle);
  }
  // A score change after the close reaches no HUD.
  EventDispatch::Dispatch<Boxed>(EventConst::UpdateUIRank, Boxed(0));
  EventDispatch::Dispatch<Boxed>(EventConst::UpdatePlayerKillUI, Boxed(0));
}

}  // namespace
}  // namespace screenstest
