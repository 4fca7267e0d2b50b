// Ordering the translucent things of a frame: keys with a depth in the high half and the
// thing's place in its list in the low half, sorted as std::sort sorts them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/RadixSort.h"

namespace engine {

// Sorts `keys` ascending, given that their low halves already ascend (the places in a list,
// in order): a stable sort of the high halves alone keeps them so, in three passes of 11 bits
// (depths differ in every byte). `scratch` is reused memory.
inline void SortByHighHalf(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  RadixSort<11>(
      keys, scratch, [](uint64_t k) { return k; }, 32);
}

}  // namespace engine
