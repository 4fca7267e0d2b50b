// Pointer and text input queued by the app backend (mouse, touch, or a script in
// headless runs) and drained once per frame by the UI event system. Screen positions
// are pixels with the origin at the bottom left.
#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

// Cancel: the system took the touch away; it ends like Up but never clicks.
enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerInputEvent {
  PointerPhase phase = PointerPhase::Move;
  glm::vec2 position{0.0f};
  int id = 0;  // touch finger id; kMouseId for the mouse
};

class PointerInput {
 public:
  // The mouse keeps hovering after a release; touches leave when the finger lifts.
  static constexpr int kMouseId = -1;
  // A backlog beyond this (nobody drains the queue) drops the oldest events.
  static constexpr size_t kMaxQueued = 1024;

  static void Push(PointerPhase phase, glm::vec2 screenPosition, int id = 0);
  static std::vector<PointerInputEvent> Drain();
  static size_t Pending();
  static void Clear();
};

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit };

// Typed text and editing keys for the focused input field.
struct TextEvent {
  bool isKey = false;
  EditKey key = EditKey::Submit;
  std::string text;  // UTF-8, when not a key
};

class TextInput {
 public:
  static void PushText(std::string utf8);
  static void PushKey(EditKey key);
  static std::vector<TextEvent> Drain();
  static void Clear();
};

// Size in pixels of the surface the UI is drawn on: the cameras' screen size, which the
// app sets from the window.
class Screen {
 public:
  static void SetSize(int width, int height);
  static int Width();
  static int Height();
};

}  // namespace engine
