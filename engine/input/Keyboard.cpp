/*
 * Keeps key and stick state in file-level globals, which backends write through Set and the
 * queries read. Set stamps each change with the current frame number, and WentDown and WentUp
 * compare that stamp with Time::FrameCount(), so press and release flags expire by themselves when
 * the frame advances.
 */
#include "engine/input/Keyboard.h"

#include <array>
#include <cstdint>

#include "engine/time/Time.h"

namespace engine {
namespace {
struct KeyState {
  bool down = false;
  int64_t downFrame = -1;
  int64_t upFrame = -1;
};
std::array<KeyState, static_cast<size_t>(Key::Count)> g_keys;
bool g_padConnected = false;
glm::vec2 g_stick{0};

// Null for Key::Count and anything beyond it; callers then report "not pressed" or ignore the
// change.
KeyState* State(Key key) {
  auto i = static_cast<size_t>(key);
  return i < g_keys.size() ? &g_keys[i] : nullptr;
}
}  // namespace

bool Keyboard::IsDown(Key key) {
  KeyState* s = State(key);
  return s && s->down;
}

bool Keyboard::WentDown(Key key) {
  KeyState* s = State(key);
  return s && s->downFrame == Time::FrameCount();
}

bool Keyboard::WentUp(Key key) {
  KeyState* s = State(key);
  return s && s->upFrame == Time::FrameCount();
}

// Opposite keys cancel out. Diagonals are not normalized: Up with Right gives (1, 1), length about
// 1.41.
glm::vec2 Keyboard::Direction() {
  glm::vec2 d{0};
  if (IsDown(Key::Left) || IsDown(Key::A)) d.x -= 1;
  if (IsDown(Key::Right) || IsDown(Key::D)) d.x += 1;
  if (IsDown(Key::Down) || IsDown(Key::S)) d.y -= 1;
  if (IsDown(Key::Up) || IsDown(Key::W)) d.y += 1;
  return d;
}

void Keyboard::Set(Key key, bool down) {
  KeyState* s = State(key);
  if (!s || s->down == down) return;  // key repeat is not a new press
  s->down = down;
  (down ? s->downFrame : s->upFrame) = Time::FrameCount();
}

void Keyboard::ReleaseAll() {
  // Going through Set stamps upFrame on held keys, so WentUp reports them.
  for (size_t i = 0; i < g_keys.size(); ++i) Set(static_cast<Key>(i), false);
}

void Keyboard::Clear() {
  g_keys.fill(KeyState{});
  Gamepad::Set(false, glm::vec2(0));
}

bool Gamepad::Connected() { return g_padConnected; }
glm::vec2 Gamepad::LeftStick() { return g_padConnected ? g_stick : glm::vec2(0); }
void Gamepad::Set(bool connected, glm::vec2 leftStick) {
  g_padConnected = connected;
  g_stick = leftStick;
}

}  // namespace engine
