// Every instance of one behaviour type that is active and enabled right now, with its
// scene and layer bit, kept current as behaviours are enabled, disabled, (de)activated,
// moved to another layer or destroyed. Per-frame code walks this flat list instead of
// checking every instance (pooled, inactive ones included) each frame.
// A type joins by calling Refresh(this, slot) from Behaviour::OnLiveStateChanged and
// Leave(slot) from its destructor; the list is never changed by walking it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/GameObject.h"

namespace engine {

class Scene;

template <class T>
class LiveList {
 public:
  struct Entry {
    T* item;
    const Scene* scene;
    uint32_t layers;  // the object's layer bit; every bit for a layer outside 0..31
    int32_t* slot;    // the item's own record of its place here
  };

  static const std::vector<Entry>& Entries() { return Items(); }

  // Brings `item` in or out of the list after a change of its state or its object's layer.
  static void Refresh(T* item, int32_t& slot) {
    if (!item->IsLive()) {
      Leave(slot);
      return;
    }
    auto& items = Items();
    if (slot < 0) {
      slot = static_cast<int32_t>(items.size());
      items.push_back({item, nullptr, 0, &slot});
    }
    const GameObject& go = item->GetGameObject();
    Entry& e = items[static_cast<size_t>(slot)];
    e.scene = &go.GetScene();
    const int layer = go.Layer();
    e.layers = layer < 0 || layer > 31 ? ~0u : 1u << layer;
  }

  // Swap-remove: the last entry takes the freed place.
  static void Leave(int32_t& slot) {
    auto& items = Items();
    if (slot < 0 || slot >= static_cast<int32_t>(items.size())) return;
    items[static_cast<size_t>(slot)] = items.back();
    *items[static_cast<size_t>(slot)].slot = slot;
    items.pop_back();
    slot = -1;
  }

 private:
  static std::vector<Entry>& Items() {
    static std::vector<Entry> items;
    return items;
  }
};

}  // namespace engine
