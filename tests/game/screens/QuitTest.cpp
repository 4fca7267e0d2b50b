// The back key off a phone: the native side is ours, so it asks before quitting, and the
// match under the prompt stands still until the player goes on.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Keyboard.h"
#include "engine/time/Time.h"
#include "game/config/MainConfig.h"
#include "game/screens/UIHall.h"
#include "game/screens/UIQuit.h"
#include "game/ui/UIPressBtnAnimation.h"
#include "tests/game/screens/HallTestSupport.h"

namespace hallscreens {
namespace {

using Status = SBGameStatus::GameStatus;

struct QuitTest : HallScreenTest {
  QuitTest() { TJ::SdkPlatform::SetAndroid(false); }
  void Back() {
    auto& backend = static_cast<engine::HeadlessBackend&>(app.Backend());
    bool down = true;
    backend.onInput = [&down](engine::App&) {
      engine::Keyboard::Set(engine::Key::Escape, down);
      down = false;
    };
    Frames(2);
    backend.onInput = nullptr;
  }
  UIQuit* Prompt() const { return Screen<UIQuit>(UIQuit::Path); }
  engine::Button* Button(const char* name) const {
    for (auto& b : Prompt()->M_Buttons)
      if (b && b->GetGameObject().Name() == name) return b.Get();
    return nullptr;
  }
};

TEST_F(QuitTest, BackInAMatchAsksAndTheMatchStandsStillUntilThePlayerGoesOn) {
  Boot();
  Tap(Screen<UIHall>(UIHall::Path)->btnAnimation.Get());
  Seconds(3.5f);  // the guide hands over to the match
  ASSERT_EQ(game->GameStatus, Status::Play);
  Seconds(2.5f);
  const int clock = game->mainCfg->currentTime;
  ASSERT_GT(clock, 0);

  Back();
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(native->CallsOf("Quit").size(), 1u);  // the native side was asked, as on a phone
  EXPECT_FALSE(app.QuitRequested());
  const glm::vec3 where = Player()->GetTransform().Position();
  Seconds(5.0f);
  EXPECT_EQ(game->mainCfg->currentTime, clock);
  EXPECT_EQ(Player()->GetTransform().Position(), where);
  EXPECT_EQ(game->GameStatus, Status::Play);

  Tap(Button(UIQuit::GoOnButton));
  Frames(1);
  EXPECT_EQ(Prompt(), nullptr);
  Seconds(2.5f);
  EXPECT_GT(game->mainCfg->currentTime, clock);
  EXPECT_NE(Player()->GetTransform().Position(), where);
  EXPECT_FALSE(app.QuitRequested());

  Back();
  Tap(Button(UIQuit::QuitButton));
  EXPECT_TRUE(app.QuitRequested());
}

}  // namespace
}  // namespace hallscreens
