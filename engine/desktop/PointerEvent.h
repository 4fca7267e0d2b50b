// A pointer (mouse button or finger) event in logical pixels of the game's
// framebuffer, origin at the bottom left, as the window reports it.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

struct PointerEvent {
  enum class Type { Down, Move, Up, Cancel };
  Type type = Type::Move;
  // 0 for the mouse, 1 + n for fingers.
  int pointerId = 0;
  glm::vec2 position{0};
  bool pressed = false;  // a button or finger is down (moves without it are hovers)
};

}  // namespace engine
