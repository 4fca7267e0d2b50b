#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EmptyAndSingleKey) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
  AnimationCurve one({{2.0f, 7.0f, 5.0f, 5.0f}});
  for (float t : {-10.0f, 2.0f, 99.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
}

TEST(AnimationCurve, HeldOutsideTheKeysAndExactAtKeys) {
  AnimationCurve c({{0.0f, 1.0f, 0.0f, 4.0f}, {0.5f, 3.0f, 0.0f, 0.0f}, {1.0f, 2.0f, -9.0f, 0.0f}});
  EXPECT_EQ(c.Evaluate(-1.0f), 1.0f);
  EXPECT_EQ(c.Evaluate(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 3.0f);
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(AnimationCurve, HermiteUsesTangentsScaledBySegmentLength) {
  // Matching tangents of a straight line reproduce the line exactly.
  AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
  for (float t : {1.25f, 2.0f, 2.9f}) EXPECT_NEAR(line.Evaluate(t), 2.0f + 2.0f * (t - 1.0f), 1e-5f);

  // Flat tangents: smoothstep, half way at the middle, 0.15625 of the way at a quarter.
  AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
  EXPECT_NEAR(ease.Evaluate(1.0f), 5.0f, 1e-5f);
  EXPECT_NEAR(ease.Evaluate(0.5f), 1.5625f, 1e-5f);

  // Out tangent 4 on a 0.5 s segment from 0 to 0: h10 * dt * m = s(1-s)^2 * 0.5 * 4.
  AnimationCurve bump({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 0.0f, 0.0f, 0.0f}});
  EXPECT_NEAR(bump.Evaluate(0.25f), 0.5f * 0.25f * 0.5f * 4.0f, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentStepsAndKeysAreSorted) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);

  AnimationCurve c;
  c.AddKey({1.0f, 10.0f});
  c.AddKey({0.0f, 0.0f});
  ASSERT_EQ(c.Length(), 2);
  EXPECT_EQ(c.StartTime(), 0.0f);
  EXPECT_EQ(c.EndTime(), 1.0f);
  EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-5f);
}
