// A stable radix sort by a 64-bit key: per-frame and per-step lists of thousands of keys that
// differ in a few bytes sort several times faster this way than by comparing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Sorts `items` stably by the bits of `keyOf(item)` from `fromBit` up, `kDigitBits` per pass,
// skipping the digits in which every key agrees. `scratch` is memory reused from call to call.
// Short lists are sorted by comparing the same bits.
template <int kDigitBits = 8, class T, class KeyOf>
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
  constexpr uint64_t kMask = (uint64_t{1} << kDigitBits) - 1;
  for (int shift = fromBit; shift < 64; shift += kDigitBits) {
    if (((differ >> shift) & kMask) == 0) continue;
    std::array<uint32_t, kMask + 1> at{};
    for (const T& item : items) ++at[(keyOf(item) >> shift) & kMask];
    uint32_t sum = 0;
    for (uint32_t& n : at) sum += std::exchange(n, sum);
    for (const T& item : items) scratch[at[(keyOf(item) >> shift) & kMask]++] = item;
    items.swap(scratch);
  }
}

}  // namespace engine
