#include <gtest/gtest.h>

#include <array>

#include "engine/core/Random.h"

using engine::Random;

// A seed is one run on every compiler and CPU: the first draws of each helper, in one
// sequence from one seed, are fixed here. They are the values the GCC x86-64 builds have
// always drawn, so recorded seeds keep their matches. Exact comparisons on purpose.
TEST(Random, FirstDrawsOfEachHelperAreFixedForASeed) {
  Random::InitState(20270103);
  EXPECT_EQ(Random::Seed(), 20270103u);
  EXPECT_EQ(Random::NextU64(), 4177197413748743996u);
  EXPECT_EQ(Random::NextU64(), 1763483176887289017u);

  for (int expected : {15, 5, -1}) EXPECT_EQ(Random::Range(-5, 17), expected);

  EXPECT_EQ(Random::Value(), 0.400119215f);
  EXPECT_EQ(Random::Value(), 0.214119509f);
  EXPECT_EQ(Random::Range(-2.5f, 4.0f), 0.0402555466f);
  EXPECT_EQ(Random::Range(-2.5f, 4.0f), 3.44984627f);

  const std::array<glm::vec2, 3> circle{glm::vec2(0.885144472f, -0.0973690152f),
                                        glm::vec2(0.216579199f, -0.665184379f),
                                        glm::vec2(0.159606814f, -0.69892633f)};
  for (const glm::vec2& expected : circle) EXPECT_EQ(Random::InsideUnitCircle(), expected);

  const std::array<glm::vec3, 3> sphere{glm::vec3(0.619403362f, -0.0905523896f, -0.262420595f),
                                        glm::vec3(-0.22553283f, -0.474650323f, 0.776217341f),
                                        glm::vec3(0.714890718f, 0.434316754f, 0.294864655f)};
  for (const glm::vec3& expected : sphere) EXPECT_EQ(Random::InsideUnitSphere(), expected);

  EXPECT_EQ(Random::NextSeed(), 2283413097u);
}

TEST(Random, EmptyIntegerRangeGivesItsLowerEndWithoutADraw) {
  Random::InitState(3);
  const uint64_t first = Random::NextU64();
  Random::InitState(3);
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(9, 2), 9);
  EXPECT_EQ(Random::NextU64(), first);
}
