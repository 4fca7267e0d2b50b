// The sorts for per-step lists: stable by key, whether the list comes in a few ascending runs
// (merged) or in too many pieces (radix sorted), with keys that repeat across the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/RadixSort.h"

namespace {

struct Item {
  uint64_t key;
  uint32_t order;  // where it stood, to see that equal keys keep it
  bool operator==(const Item&) const = default;
};

// `runs` ascending runs of random lengths, keys drawn from a range narrow enough to repeat.
std::vector<Item> Runs(size_t count, size_t runs, std::mt19937& rng) {
  std::vector<uint64_t> keys(count);
  for (uint64_t& k : keys) k = (uint64_t{rng() % 512} << 32) | (rng() % 64);
  std::vector<size_t> cuts{0, count};
  for (size_t r = 1; r < runs; ++r) cuts.push_back(rng() % (count + 1));
  std::sort(cuts.begin(), cuts.end());
  for (size_t r = 0; r + 1 < cuts.size(); ++r)
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(cuts[r]),
              keys.begin() + static_cast<std::ptrdiff_t>(cuts[r + 1]));
  std::vector<Item> items;
  for (uint32_t i = 0; i < count; ++i) items.push_back(Item{keys[i], i});
  return items;
}

TEST(SortRuns, SortsStablyFromOneRunToMoreThanItMerges) {
  std::mt19937 rng(7);
  struct Case {
    size_t count, runs;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{70, 1}, Case{70, 2}, Case{300, 5}, Case{300, 32},
                       Case{1000, 33}, Case{1000, 400}, Case{40, 40}}) {
    std::vector<Item> items = Runs(c.count, c.runs, rng), want = items, scratch;
    std::stable_sort(want.begin(), want.end(), [](const Item& x, const Item& y) { return x.key < y.key; });
    engine::SortRuns(items, scratch, [](const Item& i) { return i.key; });
    EXPECT_EQ(items, want) << c.count << " items in " << c.runs << " runs";
  }
}

}  // namespace
