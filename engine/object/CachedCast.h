// dynamic_cast from a component for the price of a hash lookup. Whether (and where) an
// object of a given dynamic type holds a T is fixed by that type, so the answer is worked
// out once per dynamic type and kept. Walks that ask every component of every UI object
// "are you a graphic, a group, a canvas, a mask?" each frame would otherwise spend their
// time comparing type names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/object/Component.h"

namespace engine {

namespace cached_cast_detail {

constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

// Where each of Ts sits in `c` (kNone: it holds none), worked out once for c's dynamic type.
template <class... Ts>
const std::ptrdiff_t* Offsets(Component* c) {
  struct Answer {
    std::ptrdiff_t offsets[sizeof...(Ts)];
  };
  // Main thread only, as every component is; the table only grows, by one entry per type.
  static std::unordered_map<const std::type_info*, Answer> table;
  // In front of the table, the answers for the types lately met, by the type's address: a
  // walk meets a handful of types over and over, and the table's look-up divides.
  struct Recent {
    const std::type_info* type = nullptr;
    Answer answer;
  };
  static Recent recent[64];
  const std::type_info* type = &typeid(*c);
  Recent& r = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
  if (r.type != type) {
    auto it = table.find(type);
    if (it == table.end()) {
      auto offset = [c](auto* cast) {
        return cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(c) : kNone;
      };
      it = table.emplace(type, Answer{{offset(dynamic_cast<Ts*>(c))...}}).first;
    }
    r = Recent{type, it->second};
  }
  return r.answer.offsets;
}

// Component is a single, non-virtual base of every component: a T inside sits at the same
// offset from it in every object of one dynamic type.
template <class T>
T* At(Component* c, std::ptrdiff_t offset) {
  return offset == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

template <class... Ts, size_t... I>
std::tuple<Ts*...> AtEach(Component* c, const std::ptrdiff_t* offsets, std::index_sequence<I...>) {
  return std::tuple<Ts*...>{At<Ts>(c, offsets[I])...};
}

}  // namespace cached_cast_detail

template <class T>
T* CachedCast(Component* c) {
  if (!c) return nullptr;
  return cached_cast_detail::At<T>(c, cached_cast_detail::Offsets<T>(c)[0]);
}

// Several casts of one component for the price of one: {CachedCast<Ts>(c)...}.
template <class... Ts>
std::tuple<Ts*...> CachedCasts(Component* c) {
  if (!c) return {};
  return cached_cast_detail::AtEach<Ts...>(c, cached_cast_detail::Offsets<Ts...>(c),
                                           std::index_sequence_for<Ts...>{});
}

template <class T>
const T* CachedCast(const Component* c) {
  return CachedCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
