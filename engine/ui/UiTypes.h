// Small value types shared by the UI toolkit: rectangles, sprite references, and the ordered
// multicast callback the controls raise (onClick, onValueChanged, ...).
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetTypes.h"

namespace engine {

// Axis-aligned rectangle: position is the lower-left corner.
struct UiRect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 Min() const { return position; }
  glm::vec2 Max() const { return position + size; }
  glm::vec2 Center() const { return position + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x <= position.x + size.x && p.y <= position.y + size.y;
  }
};

// Sprites are the asset loader's (engine/assets/AssetTypes.h), shared with it.
using SpriteRef = std::shared_ptr<const Sprite>;

// Listeners called in the order they were added; ids remove them again. A listener
// added or removed while the event is being raised takes effect from the next raise.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) {
      if (fn) fn(args...);
    }
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
