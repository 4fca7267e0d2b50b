// The match as the player sees it: the real main scene and templates rendered offscreen
// (skipped without a GL context), in the hall and during play, checked by the colours
// where the craft, the arena edge and the outside must be.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/Content.h"
#include "content/MainScene.h"
#include "content/MatchPreview.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/config/MainConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffBase.h"
#include "game/shell/GameMain.h"
#include "tests/desktop/render/OffscreenFixture.h"
#include "tests/support/GameTestDevice.h"

namespace {

using test::Rgba;

bool Near(const Rgba& p, int r, int g, int b, int tolerance) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

class MatchRender : public test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    std::string error;
    game_ = test::BootMainScene(error);
    ASSERT_NE(game_, nullptr) << error;
  }
  void TearDown() override { EventDispatchSync::EventDispatch::Clear(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Frame();
  }
  // The player's lead is red (colour 0 of skin 0) and the camera keeps it in the middle.
  int RedNearTheMiddle(const std::vector<uint8_t>& px) const {
    int red = 0;
    for (int y = 640 - 200; y < 640 + 200; y += 2)
      for (int x = 360 - 150; x < 360 + 150; x += 2) {
        Rgba p = test::PixelAt(px, x, y);
        red += p.r > 150 && p.g < 90 && p.b < 90;
      }
    return red;
  }

  GameMain* game_ = nullptr;
};

TEST_F(MatchRender, TheHallShowsThePlayersCraftOnTheArenaFloor) {
  Frames(30);
  std::vector<uint8_t> px = backend_->ReadPixels();
  KeepShot("skiffs_match_hall.png");
  EXPECT_GT(RedNearTheMiddle(px), 40);
  // The upper half looks over the floor into the arena, not past its edge.
  int outside = 0, samples = 0;
  for (int y = 0; y < 640; y += 16)
    for (int x = 0; x < 720; x += 16, ++samples) outside += Near(test::PixelAt(px, x, y), 8, 33, 56, 12);
  EXPECT_LT(outside, samples / 10);
}

TEST_F(MatchRender, DuringPlayTheArenaEdgeShrinksIntoViewAndTheSwarmStaysInTheMiddle) {
  content::StartMatchPreview(*app_);
  Frames(200);  // the camera move is over and the match runs
  ASSERT_EQ(game_->GameStatus, GameMain::Status::Play);
  game_->mainCfg->currentRadius = 9.0f;  // as the match clock would, late in the match
  Frames(20);
  std::vector<uint8_t> px = backend_->ReadPixels();
  KeepShot("skiffs_match_play.png");

  std::set<int> colours;
  int rim = 0, outside = 0, total = 0;
  for (int y = 0; y < 1280; y += 4)
    for (int x = 0; x < 720; x += 4, ++total) {
      Rgba p = test::PixelAt(px, x, y);
      colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
      rim += Near(p, 179, 255, 255, 30);
      outside += Near(p, 8, 33, 56, 12);
    }
  EXPECT_GT(colours.size(), 60u) << "a flat frame";
  EXPECT_GT(rim, total / 500) << "no arena edge in view";
  EXPECT_GT(outside, total / 10) << "the arena did not shrink into view";
  EXPECT_GT(RedNearTheMiddle(px), 15);
}

// Lost on points: the results screen shows the player's craft in grey on the defeat panel,
// over the screen's backdrop (the model is drawn with its canvas, not by the world camera).
TEST_F(MatchRender, TheDefeatPanelShowsThePlayersCraftInGrey) {
  content::StartMatchPreview(*app_);
  Frames(200);
  ASSERT_EQ(game_->GameStatus, GameMain::Status::Play);
  ASSERT_TRUE(game_->GameLogic);
  FactoryMgr* factory = game_->GameLogic->factoryMgr.get();
  ASSERT_NE(factory, nullptr);
  ASSERT_GT(factory->skiffPoolList.size(), 1u);
  SkiffBase* bot = factory->skiffPoolList[1].Get();
  ASSERT_NE(bot, nullptr);
  for (int i = 0; i < 30; ++i) bot->AddSkiffChild();  // the bot leads on escorts
  game_->SwitchToGameStatus(GameMain::Status::OverLoading);
  Frames(240);  // the camera's pull-back, then the screen and its animation
  std::vector<uint8_t> px = backend_->ReadPixels();
  KeepShot("skiffs_match_defeat.png");
  // The model's rectangle: 230 canvas units above the middle of the 720x1280 screen.
  int grey = 0;
  for (int y = 410 - 70; y < 410 + 70; ++y)
    for (int x = 360 - 70; x < 360 + 70; ++x) {
      Rgba p = test::PixelAt(px, x, y);
      grey += p.r > 70 && std::abs(p.r - p.g) < 10 && std::abs(p.r - p.b) < 10;
    }
  EXPECT_GT(grey, 600);
}

}  // namespace
