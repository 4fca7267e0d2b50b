/*
 * Buffers input in two file-level queues, one for pointer events and one for text and editing
 * keys. Push calls append in arrival order, and a Drain hands over the whole backlog and leaves
 * its queue empty, so an event reaches one drainer only. Screen stores nothing itself and forwards
 * to Camera.
 */
#include "engine/input/PointerInput.h"

#include <algorithm>
#include <deque>

#include "engine/render/Camera.h"

namespace engine {
namespace {
std::deque<PointerInputEvent> g_pointer;
std::deque<TextEvent> g_text;

template <class T>
void PushCapped(std::deque<T>& queue, T event) {
  // Making room before the append keeps the size from exceeding kMaxQueued.
  if (queue.size() >= PointerInput::kMaxQueued) queue.pop_front();
  queue.push_back(std::move(event));
}

template <class T>
std::vector<T> DrainAll(std::deque<T>& queue) {
  // Moves the elements out, sparing a copy of each text string; the moved-from leftovers are then
  // cleared.
  std::vector<T> out(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
  queue.clear();
  return out;
}
}  // namespace

void PointerInput::Push(PointerPhase phase, glm::vec2 screenPosition, int id) {
  PushCapped(g_pointer, PointerInputEvent{phase, screenPosition, id});
}
std::vector<PointerInputEvent> PointerInput::Drain() { return DrainAll(g_pointer); }
size_t PointerInput::Pending() { return g_pointer.size(); }
void PointerInput::Clear() { g_pointer.clear(); }

void TextInput::PushText(std::string utf8) {
  TextEvent e;
  e.text = std::move(utf8);
  PushCapped(g_text, std::move(e));
}
void TextInput::PushKey(EditKey key) {
  TextEvent e;
  e.isKey = true;
  e.key = key;
  PushCapped(g_text, std::move(e));
}
std::vector<TextEvent> TextInput::Drain() { return DrainAll(g_text); }
void TextInput::Clear() { g_text.clear(); }

// One screen size for cameras and the UI alike.
void Screen::SetSize(int width, int height) { Camera::SetScreenSize(width, height); }
int Screen::Width() { return Camera::ScreenSize().x; }
int Screen::Height() { return Camera::ScreenSize().y; }

}  // namespace engine
