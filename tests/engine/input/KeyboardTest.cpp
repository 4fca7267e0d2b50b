/*
 * Drives the static keyboard state by hand, with a headless app supplying the frames, and checks
 * edges, held keys and the direction vector. An edge shows only until the next app.Frame(), so the
 * order of Set calls, checks and frames matters.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/Keyboard.h"

namespace {

using engine::Key;
using engine::Keyboard;

TEST(Keyboard, PressesAreEdgesForOneFrameAndRepeatsAreNotNewPresses) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  // Key state is not part of the app, so keys left down by an earlier test would leak into this
  // one.
  Keyboard::ReleaseAll();
  app.Frame();
  Keyboard::Set(Key::Escape, true);
  EXPECT_TRUE(Keyboard::WentDown(Key::Escape));
  EXPECT_TRUE(Keyboard::IsDown(Key::Escape));
  app.Frame();
  Keyboard::Set(Key::Escape, true);  // auto-repeat
  EXPECT_FALSE(Keyboard::WentDown(Key::Escape));
  EXPECT_TRUE(Keyboard::IsDown(Key::Escape));
  Keyboard::Set(Key::Escape, false);
  EXPECT_TRUE(Keyboard::WentUp(Key::Escape));
  EXPECT_FALSE(Keyboard::IsDown(Key::Escape));
  app.Frame();
  EXPECT_FALSE(Keyboard::WentUp(Key::Escape));

  Keyboard::Set(Key::W, true);
  Keyboard::Set(Key::Right, true);
  Keyboard::Set(Key::D, true);  // two keys for one direction count once
  EXPECT_EQ(Keyboard::Direction(), glm::vec2(1, 1));
  Keyboard::ReleaseAll();
  EXPECT_EQ(Keyboard::Direction(), glm::vec2(0));
  EXPECT_FALSE(Keyboard::IsDown(Key::Count));
}

}  // namespace
