// Keyboard and game-controller state the game can query. Backends feed it (the
// desktop window from SDL events, tests directly); a key press is visible as
// "went down" during the frame it arrived in.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class Key { Escape, Up, Down, Left, Right, W, A, S, D, Enter, Space, F1, Count };

class Keyboard {
 public:
  static bool IsDown(Key key);
  // Pressed / released during the current frame.
  static bool WentDown(Key key);
  static bool WentUp(Key key);
  // Arrows and WASD as a direction: x right, y up, each -1..1.
  static glm::vec2 Direction();

  // ---- for backends ----
  static void Set(Key key, bool down);
  static void ReleaseAll();
  // Forgets every key and every press, for a new app in the same process (tests): frame
  // numbers start again, and an old press must not come back as a new one.
  static void Clear();
};

// The first connected game controller's left stick (x right, y up, dead zone applied).
class Gamepad {
 public:
  static bool Connected();
  static glm::vec2 LeftStick();
  static void Set(bool connected, glm::vec2 leftStick);
};

}  // namespace engine
