// The guide between the hall and the match: tinted with the player's colour, fades in over
// 0.5 s, holds 1.5 s, switches to Play exactly as its 1 s fade-out begins, then closes.
#include <gtest/gtest.h>

#include "game/screens/UIGuid.h"
#include "game/screens/UIHall.h"
#include "game/ui/UIPressBtnAnimation.h"
#include "tests/game/screens/HallTestSupport.h"

namespace hallscreens {
namespace {

using Status = SBGameStatus::GameStatus;

TEST_F(HallScreenTest, GuideFadesInHoldsThenStartsTheMatchAsItFadesOut) {
  Boot();
  auto* hall = Screen<UIHall>(UIHall::Path);
  Tap(hall->btnAnimation.Get());
  auto* guide = Screen<UIGuid>(UIGuid::Path);
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->UIType(), TarvoBasic::UI::UIType::TopUI);
  for (auto& image : guide->images) EXPECT_EQ(image->color, Player()->uIColor.LightColor);

  // Frame by frame from the tap: alpha and status over 3.2 s.
  std::vector<float> alpha;
  int playAt = -1;
  int closedAt = -1;
  for (int f = 1; f <= 160; ++f) {
    app.Frame();
    UIGuid* g = Screen<UIGuid>(UIGuid::Path);
    if (playAt < 0 && game->GameStatus == Status::Play) playAt = f;
    if (!g) {
      if (closedAt < 0) closedAt = f;
      continue;
    }
    alpha.push_back(g->canvasGroup->alpha);
  }
  ASSERT_GE(alpha.size(), 100u);
  EXPECT_NEAR(alpha[12], 0.5f, 0.06f);  // a quarter second in
  EXPECT_FLOAT_EQ(alpha[30], 1.0f);
  EXPECT_FLOAT_EQ(alpha[90], 1.0f);
  // 0.5 s + 1.5 s, within a frame of the sweep that fires the hold.
  EXPECT_NEAR(playAt, 100, 2);
  EXPECT_FLOAT_EQ(alpha[static_cast<size_t>(playAt - 2)], 1.0f);
  EXPECT_NEAR(closedAt, playAt + 50, 2);
}

}  // namespace
}  // namespace hallscreens
