// Keys in the real hall. Enter stands for a finger on the start button: not when it ends
// typing the nickname, not through a window over the hall, not while the payout after a
// match holds the hall's input (leaving then would drop the gold). Escape while typing ends
// the typing, as a phone's back key closes its keyboard; only the next one quits.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/InputField.h"
#include "game/screens/UIHall.h"
#include "game/shell/KeyAndPadInput.h"
#include "tests/game/screens/HallTestSupport.h"

namespace {

using Status = SBGameStatus::GameStatus;

struct KeyAndPadHall : hallscreens::HallScreenTest {
  ~KeyAndPadHall() override { engine::Keyboard::Clear(); }

  void BootWithKeys() {
    Boot();
    engine::GameObject::Create("KeyAndPadInput")->AddComponent<KeyAndPadInput>();
  }
  // A whole press and release of Enter.
  void PressEnter() {
    FrameWith([] { Enter(true); });
    FrameWith([] { Enter(false); });
  }

  // Runs one frame whose input step delivers `deliver`, as the window does with its events.
  void FrameWith(std::function<void()> deliver) {
    auto& backend = static_cast<engine::HeadlessBackend&>(app.Backend());
    backend.onInput = [&deliver](engine::App&) { deliver(); };
    app.Frame();
    backend.onInput = nullptr;
  }
  // The window's Enter: a key for the game and a submit for the text being edited.
  static void Enter(bool down) {
    engine::Keyboard::Set(engine::Key::Enter, down);
    if (down) engine::TextInput::PushKey(engine::EditKey::Submit);
  }
};

TEST_F(KeyAndPadHall, EnterThatEndsTheNicknameEditStaysInTheHallTheNextOneStarts) {
  BootWithKeys();
  UIHall* hall = Screen<UIHall>(UIHall::Path);
  ASSERT_NE(hall, nullptr);
  engine::InputField* field = hall->uerNameIput.Get();
  ASSERT_NE(field, nullptr);

  Tap(field);
  ASSERT_TRUE(field->IsFocused());
  FrameWith([] { engine::TextInput::PushText("X"); });
  FrameWith([] { Enter(true); });
  Frames(2);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(User().UserName(), "PlayerX");
  EXPECT_EQ(game->GameStatus, Status::Hall);

  FrameWith([] { Enter(false); });
  FrameWith([] { Enter(true); });
  EXPECT_EQ(game->GameStatus, Status::Guid);
}

TEST_F(KeyAndPadHall, EnterDoesNothingThroughAWindowOverTheHallOrDuringThePayout) {
  BootWithKeys();
  game->CreateUIByPath("Game/UI/UISetting");
  Frames(2);
  PressEnter();
  EXPECT_EQ(game->GameStatus, Status::Hall);
  game->UIMgr->Close(game->UIMgr->GetUIByPath("Game/UI/UISetting")->GUID);
  Frames(2);

  EndedRound(0);
  const int64_t paid = User().Gold() + User().GetRankGold(0, 0);
  ASSERT_GT(paid, User().Gold());
  game->SwitchToGameStatus(Status::Over);  // a new hall that plays the payout
  Frames(2);
  PressEnter();
  EXPECT_EQ(game->GameStatus, Status::Hall);
  Seconds(1.3f);
  EXPECT_EQ(User().Gold(), paid);
  PressEnter();
  EXPECT_EQ(game->GameStatus, Status::Guid);
}

TEST_F(KeyAndPadHall, EscapeWhileTypingEndsTheTypingTheNextOneQuits) {
  BootWithKeys();
  engine::InputField* field = Screen<UIHall>(UIHall::Path)->uerNameIput.Get();
  ASSERT_NE(field, nullptr);
  Tap(field);
  ASSERT_TRUE(field->IsFocused());
  auto escape = [this] {
    FrameWith([] { engine::Keyboard::Set(engine::Key::Escape, true); });
    FrameWith([] { engine::Keyboard::Set(engine::Key::Escape, false); });
  };
  escape();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(native->CallsOf("Quit").empty());
  escape();
  EXPECT_EQ(native->CallsOf("Quit").size(), 1u);
}

}  // namespace
