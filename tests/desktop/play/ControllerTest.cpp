// A game controller in the real game, without hardware: SDL's virtual joystick plays the
// pad on the offscreen window. Its left stick steers the player's skiff through the same
// path as the on-screen joystick, the game's haptic pulse becomes its rumble, and pulling
// it out lets go of the steering.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/math/Math.h"
#include "game/core/EventDispatch.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/shell/GameMain.h"
#include "game/shell/KeyAndPadInput.h"
#include "tests/desktop/render/OffscreenFixture.h"
#include "tests/support/GameTestDevice.h"

namespace {

using Status = SBGameStatus::GameStatus;

struct Rumble {
  Uint16 low, high;
};
std::vector<Rumble> g_rumbles;

int RecordRumble(void*, Uint16 low, Uint16 high) {
  g_rumbles.push_back({low, high});
  return 0;
}

class Controller : public test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    g_rumbles.clear();
    // SDL drops pad input while none of its windows has the keyboard focus, and the
    // hidden offscreen window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Skiffs test pad";
    desc.Rumble = &RecordRumble;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();

    std::string error;
    game_ = test::BootMainScene(error);
    ASSERT_NE(game_, nullptr) << error;
    engine::GameObject::Create("KeyAndPadInput")->AddComponent<KeyAndPadInput>();
  }
  void TearDown() override {
    if (stick_) SDL_JoystickClose(stick_);
    if (index_ >= 0 && SDL_JoystickIsVirtual(index_)) SDL_JoystickDetachVirtual(index_);
    app_.reset();
    engine::Gamepad::Set(false, {0, 0});
    EventDispatchSync::EventDispatch::Clear();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Frame();
  }
  void Stick(float x, float y) {  // y up, as a person pushes it
    SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
    SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
  }
  SkiffPlayer* Player() const { return game_->GameLogic ? game_->GameLogic->Player.Get() : nullptr; }
  float Yaw() const { return Player()->GetTransform().EulerAngles().y; }

  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
  GameMain* game_ = nullptr;
};

TEST_F(Controller, LeftStickSteersTheSkiffRumbleIsTheHapticAndUnpluggingLetsGo) {
  Frames(3);
  ASSERT_TRUE(engine::Gamepad::Connected());
  game_->SwitchToGameStatus(Status::Play);  // the match at once, as the guide would start it
  Frames(2);
  ASSERT_NE(Player(), nullptr);

  // A slight push is inside the dead zone: the skiff keeps its heading.
  const float before = Yaw();
  Stick(0.1f, 0.05f);
  Frames(30);
  EXPECT_NEAR(engine::math::DeltaAngle(before, Yaw()), 0.0f, 0.5f);

  for (auto [x, y, heading] : {std::tuple{1.0f, 0.0f, 90.0f}, {0.0f, -1.0f, 180.0f}, {-0.7f, 0.7f, 315.0f}}) {
    Stick(x, y);
    Frames(80);
    EXPECT_NEAR(engine::math::DeltaAngle(heading, Yaw()), 0.0f, 2.0f) << "stick " << x << "," << y;
  }

  // The shell's pulse (eating food sends them too) rumbles the pad, a light one gently.
  const size_t rumbles = g_rumbles.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the shell's haptic window
  game_->Haptic(engine::HapticImpact::Light);
  ASSERT_EQ(g_rumbles.size(), rumbles + 1);
  EXPECT_GT(g_rumbles.back().low, 0);
  EXPECT_LT(g_rumbles.back().low, 0x8000);

  // Pulled out mid-turn: the steering ends there and the skiff keeps the heading it had.
  Stick(1.0f, 0.0f);
  Frames(3);
  SDL_JoystickClose(stick_);
  stick_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  index_ = -1;
  Frames(2);
  EXPECT_FALSE(engine::Gamepad::Connected());
  const float held = Yaw();
  EXPECT_GT(std::abs(engine::math::DeltaAngle(90.0f, held)), 20.0f);
  Frames(60);
  EXPECT_NEAR(engine::math::DeltaAngle(held, Yaw()), 0.0f, 0.5f);
}

}  // namespace
