// dynamic_cast from a component for the price of a hash lookup. Whether (and where) an
// object of a given dynamic type holds a T is fixed by that type, so the answer is worked
// out once per dynamic type and kept. Walks that ask every component of every UI object
// "are you a graphic, a group, a canvas, a mask?" each frame would otherwise spend their
// time comparing type names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/object/Component.h"

namespace engine {

template <class T>
T* CachedCast(Component* c) {
  if (!c) return nullptr;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  // Main thread only, as every component is; the table only grows, by one entry per type.
  static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  // In front of the table, the answers for the types lately met, by the type's address: a
  // walk meets a handful of types over and over, and the table's look-up divides.
  struct Recent {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = kNone;
  };
  static Recent recent[64];
  const std::type_info* type = &typeid(*c);
  Recent& r = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
  if (r.type != type) {
    auto it = offsets.find(type);
    if (it == offsets.end()) {
      T* cast = dynamic_cast<T*>(c);
      const std::ptrdiff_t offset =
          cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(c) : kNone;
      it = offsets.emplace(type, offset).first;
    }
    r = Recent{type, it->second};
  }
  if (r.offset == kNone) return nullptr;
  // Component is a single, non-virtual base of every component: the T inside sits at the
  // same offset from it in every object of this dynamic type.
  return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + r.offset);
}

template <class T>
const T* CachedCast(const Component* c) {
  return CachedCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
