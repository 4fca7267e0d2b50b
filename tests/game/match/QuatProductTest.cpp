// The coins' four-lane rotation product against the plain one it stands for.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "game/match/QuatProduct.h"

namespace test {
namespace {

TEST(QuatProduct, FourLanesMatchThePlainProductBitForBit) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  auto any = [&] {  // unit and not quite unit, small and large parts, and signed zeros
    glm::quat q(u(rng), u(rng), u(rng), u(rng));
    switch (rng() % 4) {
      case 0:
        return glm::normalize(q);
      case 1:
        return glm::quat(q.w * 1e-6f, -0.0f, q.y * 1e6f, 0.0f);
      default:
        return q;
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const glm::quat a = any(), b = any(), c = any(), d = any();
    const glm::quat four = quat_product::Product(a, b, c, d), plain = quat_product::ProductPlain(a, b, c, d);
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(std::bit_cast<uint32_t>(four[k]), std::bit_cast<uint32_t>(plain[k]))
          << "case " << i << " lane " << k;
  }
}

}  // namespace
}  // namespace test
