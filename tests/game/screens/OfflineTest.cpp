// The offline reward on the first hall of a run: offered only when there is gold to pay,
// taken plainly or tripled by a video, and never offered again in the same run.
#include <gtest/gtest.h>

#include "config/OfflineEarnings.h"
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

TEST_F(OfflineTest, ReturningPlayerTakesTheRewardOnceOrTripledByAVideo) {
  struct Case {
    int button;  // position in the screen's buttons: 0 take, 1 triple
    int factor;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 3}}) {
    SCOPED_TRACE(c.factor);
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Prefs::SetString("Gold", "10");
    AwayFor(60);
    Boot();
    UIOffline* screen = Offline();
    ASSERT_NE(screen, nullptr);
    const int reward = game->OfflineEarnings->GetOfflineReward();
    ASSERT_GT(reward, 0);
    EXPECT_EQ(screen->goldReward, reward);
    EXPECT_EQ(screen->coinTex->GetText(), "+" + std::to_string(reward));
    // The panel covers the hall: a tap beside it reaches nothing below.
    Tap(screen->M_Buttons[static_cast<size_t>(c.button)].Get());
    Frames(2);  // a video's reward arrives on the next frame
    EXPECT_EQ(User().Gold(), 10 + reward * c.factor);
    EXPECT_EQ(Offline(), nullptr);
    // Claiming stores no new quit time, and a later hall offers nothing.
    game->SwitchToGameStatus(Status::Over);
    Frames(2);
    EXPECT_EQ(Offline(), nullptr);
    engine::Destroy(&game->GetGameObject());
    Frames(1);
  }
}

TEST_F(OfflineTest, NoRewardNoScreen) {
  AwayFor(1);  // under the minimum time away
  Boot();
  EXPECT_EQ(game->OfflineEarnings->GetOfflineReward(), 0);
  EXPECT_EQ(Offline(), nullptr);
}

}  // namespace
}  // namespace hallscreens
