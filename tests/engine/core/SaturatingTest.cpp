// Saturating arithmetic at and around the limits of the types the game stores.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Saturating.h"

namespace {

using engine::SaturatingAdd;
using engine::SaturatingCast;
using engine::SaturatingMul;
using engine::SaturatingSub;

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

TEST(Saturating, StopsAtTheLimitsAndIsExactInside) {
  struct Case {
    int64_t a, b, sum, difference, product;
  };
  // Each row holds two operands, then their sum, difference and product. For kMin64 and -1 the
  // true product is 2^63, one past the maximum, so it stops at kMax64. For -1 and kMin64 the
  // difference is exactly 2^63 - 1, which reaches the limit without being clamped.
  const Case cases[] = {
      {kMax64, 1, kMax64, kMax64 - 1, kMax64},
      {kMax64, kMax64, kMax64, 0, kMax64},
      {kMin64, -1, kMin64, kMin64 + 1, kMax64},
      {kMin64, 1, kMin64 + 1, kMin64, kMin64},
      {kMin64, kMin64, kMin64, 0, kMax64},
      {kMax64, kMin64, -1, kMax64, kMin64},
      {0, kMin64, kMin64, kMax64, 0},
      {-1, kMin64, kMin64, kMax64, kMax64},
      {3'000'000'000, 3, 3'000'000'003, 2'999'999'997, 9'000'000'000},
      {-7, 5, -2, -12, -35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
    EXPECT_EQ(SaturatingMul(c.a, c.b), c.product);
  }
  // With int32_t operands the limits are those of 32 bits, so the result must not be worked out in
  // a wider type and returned unclamped.
  EXPECT_EQ(SaturatingAdd(kMax32, 1), kMax32);
  EXPECT_EQ(SaturatingSub(kMin32, 1), kMin32);
  EXPECT_EQ(SaturatingSub(0, kMin32), kMax32);
  EXPECT_EQ(SaturatingMul(kMin32, -1), kMax32);
  // The true sum is 4,400,000,000, above the 32-bit maximum; wrapping would give 105,032,704.
  EXPECT_EQ(SaturatingAdd<uint32_t>(4'000'000'000u, 400'000'000u), 4'294'967'295u);
  EXPECT_EQ(SaturatingSub<uint32_t>(1u, 2u), 0u);
}

TEST(Saturating, CastClampsToTheNarrowType) {
  EXPECT_EQ(SaturatingCast<int32_t>(kMax64), kMax32);
  EXPECT_EQ(SaturatingCast<int32_t>(kMin64), kMin32);
  EXPECT_EQ(SaturatingCast<int32_t>(int64_t{-5}), -5);
  // A negative value stops at zero, where a plain cast would give 255.
  EXPECT_EQ(SaturatingCast<uint8_t>(-1), 0);
  // The source is wider upwards than the target: a plain cast of this value would give -1.
  EXPECT_EQ(SaturatingCast<int64_t>(std::numeric_limits<uint64_t>::max()), kMax64);
}

}  // namespace
