// Ordering the translucent things of a frame: keys with a depth in the high half and the
// thing's place in its list in the low half, sorted as std::sort sorts them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Sorts `keys` ascending, given that their low halves already ascend (the places in a list,
// in order): a stable radix sort of the high halves in three passes of 11 bits, several times
// faster than comparing for the thousands of trails of a frame. `scratch` is reused memory.
inline void SortByHighHalf(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  if (keys.size() < 64) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  scratch.resize(keys.size());
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  for (int shift = 32; shift < 64; shift += kBits) {
    std::array<uint32_t, kBuckets> start{};
    for (uint64_t k : keys) ++start[(k >> shift) & (kBuckets - 1)];
    uint32_t at = 0;
    for (uint32_t& s : start) at += std::exchange(s, at);
    for (uint64_t k : keys) scratch[start[(k >> shift) & (kBuckets - 1)]++] = k;
    keys.swap(scratch);
  }
}

}  // namespace engine
