// Every renderer of one kind, so the GL side walks a flat list instead of the scene
// tree. Renderers join in their constructor and leave in their destructor; the list is
// only read between frames' updates, never while it changes. Live() holds those of
// them that are active and enabled (kept by the renderer, see LiveList.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/LiveList.h"

namespace engine {

template <class T>
class RenderList {
 public:
  static const std::vector<T*>& All() { return Items(); }
  static const std::vector<typename LiveList<T>::Entry>& Live() { return LiveList<T>::Entries(); }

  static void Add(T* item, int32_t& slot) {
    slot = static_cast<int32_t>(Items().size());
    Items().push_back(item);
  }
  // Swap-remove: the last item takes the freed slot.
  static void Remove(int32_t& slot) {
    auto& items = Items();
    if (slot < 0 || slot >= static_cast<int32_t>(items.size())) return;
    T* last = items.back();
    items[slot] = last;
    last->renderSlot_ = slot;
    items.pop_back();
    slot = -1;
  }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace engine
