// The offline reward on the first hall of a run: offered only when there is gold to pay,
// taken once with its one button, and never offered again in the same run.
#include <gtest/gtest.h>

#include "game/config/OfflineEarnings.h"
#include "game/screens/UIOffline.h"
#include "tests/game/screens/HallTestSupport.h"

namespace hallscreens {
namespace {

using Status = SBGameStatus::GameStatus;

struct OfflineTest : HallScreenTest {
  // The game was last quit this many minutes ago.
  void AwayFor(int minutes) {
    const int64_t then = OfflineEarnings::LocalNowTicks() - minutes * OfflineEarnings::kTicksPerMinute;
    engine::Prefs::SetString(OfflineEarnings::kOfflineTimeKey, std::to_string(then));
  }
  UIOffline* Offline() const { return Screen<UIOffline>(UIOffline::Path); }
};

TEST_F(OfflineTest, ReturningPlayerTakesTheRewardOnceAndNoOtherButtonPays) {
  engine::Prefs::SetString("Gold", "10");
  AwayFor(60);
  Boot();
  UIOffline* screen = Offline();
  ASSERT_NE(screen, nullptr);
  const int reward = game->OfflineEarnings->GetOfflineReward();
  ASSERT_GT(reward, 0);
  EXPECT_EQ(screen->goldReward, reward);
  EXPECT_EQ(screen->coinTex->GetText(), "+" + std::to_string(reward));
  // Take is the screen's one button; any other name (the old tripling video among them)
  // pays nothing and leaves the screen up.
  ASSERT_EQ(screen->M_Buttons.size(), 1u);
  for (const char* other : {"GetButton3", "getbutton", ""}) screen->OnButtonClickCallBack(other, nullptr);
  Frames(2);  // a video's reward would arrive on the next frame
  EXPECT_EQ(User().Gold(), 10);
  ASSERT_EQ(Offline(), screen);
  Tap(screen->M_Buttons[0].Get());
  Frames(2);
  EXPECT_EQ(User().Gold(), 10 + reward);
  EXPECT_EQ(Offline(), nullptr);
  // Claiming stores no new quit time, and a later hall offers nothing.
  game->SwitchToGameStatus(Status::Over);
  Frames(2);
  EXPECT_EQ(Offline(), nullptr);
}

TEST_F(OfflineTest, NoRewardNoScreen) {
  AwayFor(1);  // under the minimum time away
  Boot();
  EXPECT_EQ(game->OfflineEarnings->GetOfflineReward(), 0);
  EXPECT_EQ(Offline(), nullptr);
}

}  // namespace
}  // namespace hallscreens
