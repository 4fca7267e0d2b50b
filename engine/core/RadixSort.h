// A stable radix sort by a 64-bit key: per-frame and per-step lists of thousands of keys that
// differ in a few bytes sort several times faster this way than by comparing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Sorts `items` stably by the bits of `keyOf(item)` from `fromBit` up, a byte per pass, skipping
// the bytes in which every key agrees. `scratch` is memory reused from call to call. Short lists
// are sorted by comparing the same bits.
template <class T, class KeyOf>
void RadixSort(std::vector<T>& items, std::vector<T>& scratch, KeyOf keyOf, int fromBit = 0) {
  constexpr size_t kFew = 64;
  if (items.size() < kFew) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& x, const T& y) { return keyOf(x) >> fromBit < keyOf(y) >> fromBit; });
    return;
  }
  uint64_t any = 0, all = ~uint64_t{0};
  for (const T& item : items) {
    any |= keyOf(item);
    all &= keyOf(item);
  }
  const uint64_t differ = any ^ all;
  scratch.resize(items.size());
  for (int shift = fromBit; shift < 64; shift += 8) {
    if (((differ >> shift) & 0xFF) == 0) continue;
    uint32_t at[256] = {};
    for (const T& item : items) ++at[(keyOf(item) >> shift) & 0xFF];
    uint32_t sum = 0;
    for (uint32_t& n : at) sum += std::exchange(n, sum);
    for (const T& item : items) scratch[at[(keyOf(item) >> shift) & 0xFF]++] = item;
    items.swap(scratch);
  }
}

}  // namespace engine
