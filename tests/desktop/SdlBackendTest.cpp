// The desktop backend's event handling: window events to the app's quit and pause,
// mouse to the pointer queue in logical pixels, keys to the keyboard state and text input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Haptics.h"
#include "engine/time/Time.h"
#include "tests/support/Probe.h"

namespace {

class SdlBackendEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto backend = engine::SdlBackend::CreateOffscreen(&error, 1.0f / 50);
    if (!backend) GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
    backend_ = backend.get();
    engine::PointerInput::Clear();
    engine::TextInput::Clear();
    app_ = std::make_unique<engine::App>(std::move(backend));
    windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  }

  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = windowId_;
    SDL_PushEvent(&e);
  }
  void PushButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = windowId_;
    SDL_PushEvent(&e);
  }
  void PushKey(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.windowID = windowId_;
    SDL_PushEvent(&e);
  }

  test::Journal journal;  // outlives the app
  std::unique_ptr<engine::App> app_;
  engine::SdlBackend* backend_ = nullptr;
  Uint32 windowId_ = 0;
};

TEST_F(SdlBackendEvents, FocusPausesAndClosingTheWindowQuitsWithQuitCalls) {
  engine::GameObject::Create("P")->AddComponent<test::Probe>(journal, "p");
  app_->Frame();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  app_->Frame();
  EXPECT_TRUE(app_->Paused());
  // In the background the match stands still and is silent.
  const float gameTime = engine::Time::GameTime();
  const int fixedSteps = static_cast<int>(journal.With("p.FixedUpdate").size());
  for (int i = 0; i < 10; ++i) app_->Frame();
  EXPECT_FLOAT_EQ(engine::Time::GameTime(), gameTime);
  EXPECT_EQ(static_cast<int>(journal.With("p.FixedUpdate").size()), fixedSteps);
  EXPECT_TRUE(engine::AudioListener::Paused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  app_->Frame();
  EXPECT_TRUE(app_->Paused());
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  app_->Frame();
  EXPECT_FALSE(app_->Paused());
  EXPECT_FALSE(engine::AudioListener::Paused());
  app_->Frame();
  EXPECT_GT(engine::Time::GameTime(), gameTime);
  EXPECT_EQ(journal.With("p.Pause").size(), 1u);
  EXPECT_EQ(journal.With("p.Resume").size(), 1u);

  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  int64_t ran = app_->Run(100);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(app_->QuitRequested());
  EXPECT_EQ(journal.With("p.Quit").size(), 1u);
}

TEST_F(SdlBackendEvents, MouseBecomesPointerEventsInLogicalPixelsFromTheBottomLeft) {
  PushButton(true, 100, 200);
  PushButton(false, 110, 1270);
  app_->Frame();
  auto pointers = engine::PointerInput::Drain();
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(pointers[0].phase, engine::PointerPhase::Down);
  EXPECT_EQ(pointers[0].id, engine::PointerInput::kMouseId);
  auto near = [](glm::vec2 a, glm::vec2 b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
  };
  EXPECT_TRUE(near(pointers[0].position, {100, 1080}));
  EXPECT_EQ(pointers[1].phase, engine::PointerPhase::Up);
  EXPECT_TRUE(near(pointers[1].position, {110, 10}));

  // A filter in front of the game (the developer panel) can keep events from it.
  backend_->SetEventFilter([](const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN; });
  PushButton(true, 100, 200);
  app_->Frame();
  EXPECT_EQ(engine::PointerInput::Drain().size(), 0u);
  backend_->SetEventFilter(nullptr);

  // The logical area fills the window here; outside it a press is not the game's.
  glm::vec2 logical;
  EXPECT_FALSE(backend_->ToLogical({-5, 10}, logical));
  EXPECT_TRUE(backend_->ToLogical({0, 0}, logical));
  EXPECT_TRUE(near(logical, {0, 1280}));
}

TEST_F(SdlBackendEvents, FingersArePointersOfTheirOwnBesideTheMouse) {
  auto finger = [this](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window
    e.tfinger.y = y;
    e.tfinger.windowID = windowId_;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
  PushButton(true, 100, 200);
  finger(SDL_FINGERMOTION, 3, 0.75f, 0.5f);
  finger(SDL_FINGERUP, 3, 0.75f, 0.5f);
  PushButton(false, 100, 200);
  app_->Frame();
  auto pointers = engine::PointerInput::Drain();
  ASSERT_EQ(pointers.size(), 5u);
  EXPECT_EQ(pointers[0].phase, engine::PointerPhase::Down);
  EXPECT_EQ(pointers[0].id, 3);
  EXPECT_NEAR(pointers[0].position.x, 360, 0.5f);
  EXPECT_NEAR(pointers[0].position.y, 960, 0.5f);
  EXPECT_EQ(pointers[1].id, engine::PointerInput::kMouseId);
  EXPECT_EQ(pointers[2].phase, engine::PointerPhase::Move);
  EXPECT_NEAR(pointers[2].position.x, 540, 0.5f);
  EXPECT_NEAR(pointers[2].position.y, 640, 0.5f);
  EXPECT_EQ(pointers[3].phase, engine::PointerPhase::Up);
  EXPECT_EQ(pointers[3].id, 3);
  EXPECT_EQ(pointers[4].id, engine::PointerInput::kMouseId);
}

TEST_F(SdlBackendEvents, AWideWindowLetterboxesTheGameInItsMiddle) {
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  SDL_SetWindowSize(w, 1440, 640);  // twice as wide as the half-height portrait area
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  app_->Frame();
  int ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(w, &ww, &wh);
  if (ww != 1440 || wh != 640) GTEST_SKIP() << "this video driver does not resize windows";
  // Scale 0.5: the game is 360 wide, centred from x = 540.
  glm::vec2 logical;
  EXPECT_FALSE(backend_->ToLogical({500, 320}, logical));
  ASSERT_TRUE(backend_->ToLogical({540 + 180, 320}, logical));
  EXPECT_NEAR(logical.x, 360, 0.01f);
  EXPECT_NEAR(logical.y, 640, 0.01f);
  PushButton(true, 100, 320);  // on the bar: not the game's, nor is its release
  PushButton(false, 100, 320);
  PushButton(true, 550, 0);
  app_->Frame();
  auto pointers = engine::PointerInput::Drain();
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_NEAR(pointers[0].position.x, 20, 0.01f);
  EXPECT_NEAR(pointers[0].position.y, 1280, 0.01f);
  // The frame itself stays at the logical size.
  EXPECT_EQ(backend_->ReadPixels().size(), 720u * 1280u * 4u);
}

TEST_F(SdlBackendEvents, KeysReachTheKeyboardAndTextInputAndTheBackendIsTheGamesHaptics) {
  PushKey(true, SDLK_ESCAPE);
  PushKey(true, SDLK_a);
  PushKey(true, SDLK_BACKSPACE);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = windowId_;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xe4\xbd\xa0");
  SDL_PushEvent(&text);
  app_->Frame();
  auto typed = engine::TextInput::Drain();
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_TRUE(typed[0].isKey);
  EXPECT_EQ(typed[0].key, engine::EditKey::Backspace);
  EXPECT_EQ(typed[1].text, "\xe4\xbd\xa0");
  EXPECT_TRUE(engine::Keyboard::WentDown(engine::Key::Escape));
  EXPECT_EQ(engine::Keyboard::Direction(), glm::vec2(-1, 0));
  PushKey(false, SDLK_a);
  app_->Frame();
  EXPECT_FALSE(engine::Keyboard::IsDown(engine::Key::A));
  engine::Keyboard::ReleaseAll();

  EXPECT_EQ(dynamic_cast<engine::NullHaptics*>(&engine::Haptics::Current()), nullptr);
  engine::Haptics::Current().Impact(engine::HapticImpact::Light);  // no controller: nothing, no crash
  app_.reset();
  EXPECT_NE(dynamic_cast<engine::NullHaptics*>(&engine::Haptics::Current()), nullptr);
}

// The window has no dependable swap interval, so the backend's own limiter holds the game
// to its frame rate: frames never come faster than the app asks for.
TEST(SdlBackendPacing, TheFrameLimiterHoldsTheAppsFrameRate) {
  if (!engine::SdlBackend::HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::SdlOptions options;
  options.hidden = true;
  options.windowAtLogicalSize = true;
  std::string error;
  auto backend = engine::SdlBackend::Create(options, &error);
  if (!backend) GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
  engine::App app(std::move(backend));
  app.Frame();  // the first frame sets the pace
  for (int fps : {60, 30}) {
    app.SetTargetFrameRate(fps);
    const double start = app.Backend().Now();
    for (int i = 0; i < fps / 2; ++i) {  // half a second, as Run paces it
      app.Frame();
      app.Backend().Pace();
    }
    EXPECT_GE(app.Backend().Now() - start, 0.5 - 1.5 / fps) << fps << " fps";
  }
}

}  // namespace
