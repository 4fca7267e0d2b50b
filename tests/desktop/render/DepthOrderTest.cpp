// The translucent pass's key sort gives what comparing gives, for lists short and long,
// with depths spread wide, packed close and repeated.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/desktop/render/DepthOrder.h"

namespace {

TEST(DepthOrder, SortsAsComparingDoes) {
  struct Case {
    size_t count;
    uint32_t highMask;  // which bits of the high half vary
  };
  std::mt19937 rng(5);
  for (Case c : {Case{10, ~0u}, Case{64, ~0u}, Case{3000, ~0u}, Case{3000, 0x7ffu}, Case{3000, 0xffc00000u},
                 Case{5000, 0x3u}}) {
    std::vector<uint64_t> keys, scratch;
    for (size_t i = 0; i < c.count; ++i) keys.push_back(uint64_t{rng() & c.highMask} << 32 | i);
    std::vector<uint64_t> want = keys;
    std::sort(want.begin(), want.end());
    engine::SortByHighHalf(keys, scratch);
    EXPECT_EQ(keys, want) << c.count << " keys, high bits " << std::hex << c.highMask;
  }
}

}  // namespace
