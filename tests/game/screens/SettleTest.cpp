// The results screen after whole matches: ranking, victory and defeat panels, the stored
// rank, kills, difficulty and best record, the coin texts, and leaving it through the
// continue button or the rewarded video.
#include "engine/render/Renderer.h"
#include "game/config/RoundPayout.h"
#include "game/screens/UISettle.h"
#include "game/screens/UISimpleMsg.h"
#include "game/sdk/SdkPlatform.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {
namespace {

// Plays matches to their end and compares the results screen with the player's stored round data.
// EndMatch sets the finishing order through escorts, ends the match and runs frames until the
// screen appears. It must be entered with settle null, since its waiting loop stops as soon as
// settle is set. A test then leaves through the continue button or the rewarded video, and both
// must lead to Over and then Hall.
struct SettleTest : GameFixture {
  UISettle* settle = nullptr;

  // A match the player ends in `place` (0 = first) with `kills`, destroyed or not.
  void EndMatch(int place, bool destroyed, int kills) {
    game->SwitchToGameStatus(Status::Play);
    app.Frame();
    SkiffPlayer* player = Player();
    player->SpwnAirChilds(26);
    int ahead = 0;
    for (SkiffBase* s : Skiffs()) {
      // Stops adding escorts once enough bots are ahead. For place 2, two bots get 56 more against
      // the player's 26, so the player comes out at index 2, which is third.
      if (s == player || ahead == place) continue;
      s->SpwnAirChilds(56);
      ++ahead;
    }
    player->KillNum = kills;
    // Switching the object off is what makes the player count as destroyed, and it has to happen
    // before the results are worked out.
    if (destroyed) player->GetGameObject().SetActive(false);
    game->SwitchToGameStatus(Status::OverLoading);
    // Allows up to 200 frames, 4 s, for the results to open after the match ends.
    for (int i = 0; i < 200 && !settle; ++i) {
      app.Frame();
      settle = Screen<UISettle>(GameMain::UISettlePath);
    }
    ASSERT_NE(settle, nullptr);
    app.Frame();
    // Drops the match's own transitions, so the tests can compare the record with exactly those
    // caused by leaving.
    statuses.clear();
  }
  bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->ActiveSelf(); }
  std::string Coins(int gold) const { return "<icon name=0 </>+" + std::to_string(gold); }
};

struct Case {
  const char* name;
  int place;
  bool destroyed;
  int kills;
  // Relative to the level 2 set before each match: first place gives 3, third stays at 2, fifth
  // and destroyed gives 1.
  int levelChange;
};

TEST_F(SettleTest, RanksThePlayerAndRecordsThePayout) {
  const Case cases[] = {
      {"first with three kills", 0, false, 3, +1},
      {"third and alive", 2, false, 1, 0},
      {"fifth and destroyed", 4, true, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the wait in EndMatch would end at once and hand back the previous case's closed
    // screen.
    settle = nullptr;
    game->UserCfg->SetLevel(2);
    EndMatch(c.place, c.destroyed, c.kills);
    SkiffPlayer* player = Player();
    UserConfig& user = *game->UserCfg;

    EXPECT_EQ(settle->RankIndex(), c.place);
    EXPECT_EQ(user.CurrentRankIndex, c.place);
    EXPECT_EQ(user.CurrentKillNum, c.kills);
    EXPECT_EQ(user.GoldMutiply, 1);
    EXPECT_EQ(user.Level(), 2 + c.levelChange);
    EXPECT_EQ(settle->killTex->GetText(), "击杀 " + std::to_string(c.kills));
    EXPECT_EQ(settle->rankTex->GetText(), "数量 " + std::to_string(player->Score()));
    // At least, not equal: the record carries over between cases, so a later match may score below
    // it.
    EXPECT_GE(game->mapConfig->GetCurrentMapStruct()->BestRecord(), player->Score());
    const int gold = user.GetRankGold(c.place, c.kills);
    EXPECT_EQ(settle->coinTex->GetText(), Coins(gold));
    // The video button offers three times the amount, while the stored multiplier is still 1.
    EXPECT_EQ(settle->coinTexx3->GetText(), Coins(3 * gold));

    const bool won = c.place == 0;
    EXPECT_EQ(Shown(settle->vicPanel), won);
    EXPECT_EQ(Shown(settle->failPanel), !won);
    EXPECT_EQ(settle->animator->CurrentState(), won ? "Vic" : "Fail");
    EXPECT_EQ(settle->continueBtnImg->sprite, won ? settle->vicSprite : settle->failSprite);
    EXPECT_EQ(settle->M_Buttons[0]->spriteState.pressed, won ? settle->vicPSprite : settle->failPSprite);
    if (!won) {
      // The defeat panel has two faces: a player still alive reads the place as text, a destroyed
      // one sees the image and the particles instead.
      EXPECT_EQ(settle->FailText->GetGameObject().ActiveSelf(), !c.destroyed);
      EXPECT_EQ(Shown(settle->FailImage), c.destroyed);
      EXPECT_EQ(Shown(settle->soulPar), c.destroyed);
      if (!c.destroyed) {
        EXPECT_EQ(settle->FailText->GetText(), "排名 3rd");
      }
      // The grey model of the selected skin.
      ASSERT_EQ(settle->failModelParent->ChildCount(), 1);
      engine::GameObject& model = settle->failModelParent->GetChild(0)->GetGameObject();
      EXPECT_EQ(model.GetTransform().LocalScale(), glm::vec3(0.9f));
      for (auto* r : model.GetComponentsInChildren<engine::Renderer>()) {
        EXPECT_EQ(r->sharedMaterial, settle->modelGray);
        EXPECT_EQ(r->GetGameObject().Layer(), 5);
      }
    }
    // Leave for the next case.
    Tap(Child(settle, UISettle::kContinue));
    // The order matters: the round is closed with Over before the hall opens.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Over, Status::Hall}));
    EXPECT_EQ(Screen<UISettle>(GameMain::UISettlePath), nullptr);
    EXPECT_EQ(game->UserCfg->GoldMutiply, 1);
  }
}

TEST_F(SettleTest, TheVideoTriplesTheGoldOnlyWhenWatched) {
  // A fixed seed makes the simulated video answers repeat. It must be one whose first answer is a
  // refusal, or the branch for an unwatched video would go untested.
  TJ::SdkPlatform::SeedSimulation(3);
  EndMatch(1, false, 2);
  UISimpleMsg* tips = game->UISimpleMsg->GetComponent<UISimpleMsg>();
  bool missed = false;
  for (int i = 0; i < 20 && Screen<UISettle>(GameMain::UISettlePath); ++i) {
    Tap(Child(settle, UISettle::kTriple));
    // Once the screen has closed, settle must not be used again, so the loop ends before any
    // further check.
    if (!Screen<UISettle>(GameMain::UISettlePath)) break;
    // Not watched: the screen stays, the gold stays single and the tip shows.
    missed = true;
    EXPECT_EQ(game->UserCfg->GoldMutiply, 1);
    EXPECT_EQ(tips->Showing(GameMain::kAdNotReady), 1u);
    EXPECT_TRUE(statuses.empty());
    // Gives the tip 1.2 s to go before the next try, so that a tip found then belongs to that try.
    Frames(60);
  }
  EXPECT_TRUE(missed) << "choose a seed whose first answer is 'not ready'";
  EXPECT_EQ(game->UserCfg->GoldMutiply, 3);
  // The round's stored payout carries the video's factor until the hall pays it.
  ASSERT_TRUE(RoundPayout::Pending());
  EXPECT_EQ(RoundPayout::Pending()->multiplier, 3);
  EXPECT_EQ(statuses, (std::vector<Status>{Status::Over, Status::Hall}));
}

}  // namespace
}  // namespace screenstest
