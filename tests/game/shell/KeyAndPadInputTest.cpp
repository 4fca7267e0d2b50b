// Keys and the controller stick steer through the joystick's events; Enter starts from the hall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/input/Keyboard.h"
#include "game/core/EventDispatch.h"
#include "game/shell/EventConst.h"
#include "game/shell/KeyAndPadInput.h"

using EventDispatchSync::EventDispatch;

namespace {

using Status = SBGameStatus::GameStatus;

// Records the joystick events in order as text, so one vector comparison checks both the values
// and their sequence.
struct KeyAndPad : ::testing::Test {
  std::vector<std::string> heard;
  void OnBegin(bool b) { heard.push_back(b ? "begin" : "end"); }
  // Rounded before the cast, which alone would turn 89.99 into 89.
  void OnAngle(float a) { heard.push_back(std::to_string(static_cast<int>(std::lround(a)))); }

  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Status status = Status::Play;
  int starts = 0;
  KeyAndPadInput* input = nullptr;

  void SetUp() override {
    // Receivers left by an earlier test would hear these events too; the ones registered here are
    // bound to this fixture and must go before it does.
    EventDispatch::Clear();
    EventDispatch::RegisterReceiver<bool>(EventConst::UpdateJoySticksBegin,
                                          engine::Bind(this, &KeyAndPad::OnBegin));
    EventDispatch::RegisterReceiver<float>(EventConst::UpdateJoySticksAngel,
                                           engine::Bind(this, &KeyAndPad::OnAngle));
    input = engine::GameObject::Create("Keys")->AddComponent<KeyAndPadInput>();
    // The status and the start action come in as callbacks, so a test sets `status` and reads
    // `starts` without a real hall.
    input->status = [this] { return status; };
    input->pressStart = [this] { ++starts; };
  }
  void TearDown() override {
    engine::Keyboard::Clear();
    EventDispatch::Clear();
  }
};

TEST_F(KeyAndPad, KeysSteerLikeTheJoystickAndLettingGoEnds) {
  engine::Keyboard::Set(engine::Key::Right, true);
  app.Frame();
  // Right is still held, so the direction is the diagonal (1, 1): 45 degrees.
  engine::Keyboard::Set(engine::Key::Up, true);
  app.Frame();
  engine::Keyboard::ReleaseAll();
  app.Frame();
  // A second idle frame shows that "end" is sent once, not on each frame without a key.
  app.Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"begin", "90", "45", "end"}));
}

TEST_F(KeyAndPad, StickSteersOnlyInAMatchAndOutsideTheDeadZone) {
  engine::Gamepad::Set(true, {0.1f, 0.0f});
  app.Frame();
  EXPECT_TRUE(heard.empty());
  engine::Gamepad::Set(true, {-1.0f, 0.0f});
  app.Frame();
  // The stick stays fully left, so only the change of status can cause the "end".
  status = Status::OverLoading;  // the match ended under the thumb
  app.Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"begin", "270", "end"}));
}

TEST_F(KeyAndPad, EnterPressesStartOnlyInTheHall) {
  // Keys arrive with the frame's input, as the window delivers them.
  bool enter = false;
  static_cast<engine::HeadlessBackend&>(app.Backend()).onInput = [&](engine::App&) {
    engine::Keyboard::Set(engine::Key::Enter, enter);
  };
  enter = true;
  app.Frame();
  EXPECT_EQ(starts, 0);  // in a match
  enter = false;
  status = Status::Hall;
  // A frame with Enter up in the hall makes the next one a new press.
  app.Frame();
  enter = true;
  app.Frame();
  app.Frame();  // held: one press
  EXPECT_EQ(starts, 1);
}

// Angles run from 0 up to 360, so left is 270 and not -90.
TEST(KeyAndPadAngle, MatchesTheJoysticksClockwiseFromUp) {
  EXPECT_FLOAT_EQ(KeyAndPadInput::AngleOf({0, 1}), 0.0f);
  EXPECT_FLOAT_EQ(KeyAndPadInput::AngleOf({1, 0}), 90.0f);
  EXPECT_FLOAT_EQ(KeyAndPadInput::AngleOf({0, -1}), 180.0f);
  EXPECT_FLOAT_EQ(KeyAndPadInput::AngleOf({-1, 0}), 270.0f);
}

}  // namespace
