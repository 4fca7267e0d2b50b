// A stable radix sort by a 64-bit key: per-frame and per-step lists of thousands of keys that
// differ in a few bytes sort several times faster this way than by comparing. For lists that
// come in a few ascending runs, merging the runs is faster still (SortRuns).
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

// Sorts `items` stably by `keyOf(item)` as RadixSort does, for lists built piece by piece, each
// piece mostly in order: up to `kMaxRuns` ascending runs are merged, a pass over the list per
// doubling of the runs; a list in more pieces is radix sorted.
template <size_t kMaxRuns = 32, class T, class KeyOf>
void SortRuns(std::vector<T>& items, std::vector<T>& scratch, KeyOf keyOf) {
  const size_t n = items.size();
  std::array<size_t, kMaxRuns + 1> start;
  size_t runs = 1;
  start[0] = 0;
  for (size_t i = 1; i < n; ++i) {
    if (keyOf(items[i]) < keyOf(items[i - 1])) [[unlikely]] {
      if (runs == kMaxRuns) return RadixSort(items, scratch, keyOf);
      start[runs++] = i;
    }
  }
  if (runs == 1) return;
  start[runs] = n;
  scratch.resize(n);
  while (runs > 1) {
    // Neighbouring runs in pairs, the earlier one first on equal keys; an odd last one as it is.
    size_t merged = 0;
    for (size_t r = 0; r < runs; r += 2) {
      const T* x = items.data() + start[r];
      const T* const xEnd = items.data() + start[std::min(r + 1, runs)];
      const T* y = xEnd;
      const T* const yEnd = items.data() + start[std::min(r + 2, runs)];
      T* out = scratch.data() + start[r];
      while (x != xEnd && y != yEnd) {
        const bool fromY = keyOf(*y) < keyOf(*x);
        *out++ = fromY ? *y : *x;
        y += fromY;
        x += !fromY;
      }
      out = std::copy(x, xEnd, out);
      std::copy(y, yEnd, out);
      start[merged++] = start[r];
    }
    start[merged] = n;
    runs = merged;
    items.swap(scratch);
  }
}

}  // namespace engine
