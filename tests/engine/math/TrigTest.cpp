// The simulation's own trigonometry: within an ulp of the exact value (mostly the correctly
// rounded float), the C library's edge cases, and fixed bits that every CPU must give.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>

#include "engine/math/Trig.h"

namespace math = engine::math;

namespace {

// Distance in floats between a and b, both finite.
int64_t Ulps(float a, float b) {
  // Turns a float's bits into an integer that grows with the float's value, so neighbouring floats
  // differ by 1. Positive bit patterns already rise with the value; negative ones rise with the
  // magnitude and have to be mirrored. -0.0f has the bits INT32_MIN and maps to 0, the same as
  // +0.0f, and the negative float nearest zero, INT32_MIN + 1, maps to -1. The 64-bit result keeps
  // the later subtraction from overflowing.
  auto key = [](float v) {
    const int32_t i = std::bit_cast<int32_t>(v);
    return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
  };
  return std::llabs(key(a) - key(b));
}

// One row of the accuracy test. Both callables take two arguments so that one loop can drive them
// all; the one-argument functions ignore the second.
struct Sweep {
  const char* name;
  std::function<float(float, float)> ours;
  std::function<double(double, double)> exact;  // the library's double, far finer than a float
  float lo, hi;
  bool twoArgs;
};

TEST(Trig, WithinAnUlpOfTheExactValueAndMostlyCorrectlyRounded) {
  const Sweep sweeps[] = {
      {"Sin", [](float x, float) { return math::Sin(x); }, [](double x, double) { return std::sin(x); }, -200,
       200, false},
      {"Cos", [](float x, float) { return math::Cos(x); }, [](double x, double) { return std::cos(x); }, -200,
       200, false},
      {"Sin near 0", [](float x, float) { return math::Sin(x); },
       [](double x, double) { return std::sin(x); }, -1e-3f, 1e-3f, false},
      {"Asin", [](float x, float) { return math::Asin(x); }, [](double x, double) { return std::asin(x); },
       -1, 1, false},
      {"Acos", [](float x, float) { return math::Acos(x); }, [](double x, double) { return std::acos(x); },
       -1, 1, false},
      {"Atan2", [](float y, float x) { return math::Atan2(y, x); },
       [](double y, double x) { return std::atan2(y, x); }, -50, 50, true},
  };
  // A fixed seed and one generator for all rows: a failure repeats on the next run, but adding or
  // reordering rows changes the inputs of the rows after it.
  std::mt19937 rng(1);
  for (const Sweep& s : sweeps) {
    std::uniform_real_distribution<float> u(s.lo, s.hi);
    int off = 0;
    constexpr int kN = 200000;
    for (int i = 0; i < kN; ++i) {
      // The declarators are evaluated from left to right, so a is drawn before b. For Atan2, a is
      // y and b is x, the order its lambdas expect.
      const float a = u(rng), b = s.twoArgs ? u(rng) : 0.0f;
      // The double result rounded once to float serves as the correctly rounded answer.
      const float ours = s.ours(a, b), want = static_cast<float>(s.exact(a, b));
      ASSERT_LE(Ulps(ours, want), 1) << s.name << "(" << a << ", " << b << ")";
      off += ours != want;
    }
    // Fewer than 200 of the 200000 samples may miss the rounded value, even though each miss is
    // only one float away.
    EXPECT_LT(off, kN / 1000) << s.name;
  }
}

TEST(Trig, EdgeCasesAsTheLibraryHasThem) {
  const float pi = static_cast<float>(M_PI), halfPi = static_cast<float>(M_PI / 2);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Compared as bits because -0.0f == 0.0f, so a lost sign would pass an ordinary comparison.
  EXPECT_EQ(std::bit_cast<uint32_t>(math::Sin(-0.0f)), std::bit_cast<uint32_t>(-0.0f));
  EXPECT_EQ(math::Cos(0.0f), 1.0f);
  EXPECT_EQ(math::Asin(1.0f), halfPi);
  EXPECT_EQ(math::Acos(-1.0f), pi);
  EXPECT_EQ(math::Acos(1.0f), 0.0f);
  EXPECT_EQ(math::Acos(1.5f), 0.0f);  // clamped: a dot product a rounding past 1
  EXPECT_EQ(math::Asin(-1.5f), -halfPi);
  EXPECT_EQ(math::Atan2(0.0f, -1.0f), pi);
  EXPECT_EQ(math::Atan2(-0.0f, -1.0f), -pi);
  EXPECT_EQ(std::bit_cast<uint32_t>(math::Atan2(-0.0f, 1.0f)), std::bit_cast<uint32_t>(-0.0f));
  // The sign of a zero x counts: -0.0f lies on the negative side, which makes the angle pi and not
  // 0.
  EXPECT_EQ(math::Atan2(0.0f, -0.0f), pi);
  EXPECT_EQ(math::Atan2(3.0f, 0.0f), halfPi);
  EXPECT_EQ(math::Atan2(-3.0f, inf), -0.0f);
  // Two infinities are taken as a diagonal, here the one in the second quadrant.
  EXPECT_EQ(math::Atan2(inf, -inf), static_cast<float>(3 * M_PI / 4));
  EXPECT_TRUE(std::isnan(math::Sin(inf)));
  EXPECT_TRUE(std::isnan(math::Cos(nan)));
  EXPECT_TRUE(std::isnan(math::Acos(nan)));
  EXPECT_TRUE(std::isnan(math::Atan2(nan, 1.0f)));
}

// The same bits on every CPU: a change here changes every seed's match.
TEST(Trig, FixedBitsForFixedInputs) {
  struct Case {
    const char* name;
    float got;
    uint32_t bits;
  };
  const Case cases[] = {
      {"Sin(0.1)", math::Sin(0.1f), 0x3dcc7577u},
      {"Sin(1e5)", math::Sin(1e5f), 0x3d126d55u},
      {"Sin(-2.5)", math::Sin(-2.5f), 0xbf193578u},
      {"Cos(0.1)", math::Cos(0.1f), 0x3f7eb898u},
      {"Cos(7.853982)", math::Cos(7.853982f), 0xb4b5563du},
      {"Cos(-300.25)", math::Cos(-300.25f), 0x3e675b35u},
      {"Asin(0.3)", math::Asin(0.3f), 0x3e9c00adu},
      {"Acos(-0.77)", math::Acos(-0.77f), 0x401cc6dcu},
      {"Acos(0.99999)", math::Acos(0.99999f), 0x3b92a47eu},
      {"Atan2(1,2)", math::Atan2(1.0f, 2.0f), 0x3eed6338u},
      {"Atan2(-5,-0.01)", math::Atan2(-5.0f, -0.01f), 0xbfc95164u},
      {"Atan2(3e-8,1)", math::Atan2(3e-8f, 1.0f), 0x3300d959u},
  };
  for (const Case& c : cases) {
    // Equality of bits, not of values, so even a change in the last place fails. The message
    // prints the bits in hex, the form the table uses.
    EXPECT_EQ(std::bit_cast<uint32_t>(c.got), c.bits)
        << c.name << " = " << c.got << " = 0x" << std::hex << std::bit_cast<uint32_t>(c.got);
  }
}

TEST(Trig, RotationsAgreeWithGlm) {
  const glm::vec3 axis = glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f));
  for (const float a : {0.0f, 0.7f, -2.0f, 3.1f, 40.0f}) {
    const glm::quat ours = math::AngleAxisRadians(a, axis), theirs = glm::angleAxis(a, axis);
    // Compared component by component, so the overall sign has to match too: q and -q turn a
    // vector alike but would fail here.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(ours[k], theirs[k], 1e-6f) << a;
  }
  const glm::quat from = glm::angleAxis(0.2f, axis), to = glm::angleAxis(2.9f, glm::vec3(0, 0, 1));
  // 1.5 lies past the end, where the rotation must carry on beyond `to` instead of stopping there.
  for (const float t : {0.0f, 0.25f, 1.0f, 1.5f}) {
    const glm::quat ours = math::SlerpUnclamped(from, to, t), theirs = glm::slerp(from, to, t);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(ours[k], theirs[k], 1e-6f) << t;
  }
  // Nearly the same rotation, and the long way round: the lerp and the turned-about form.
  EXPECT_EQ(math::SlerpUnclamped(from, from, 0.5f), glm::slerp(from, from, 0.5f));
  // -to is the same rotation as to, but the dot product of from and to is about 0.10, so with -to
  // it is about -0.10. That negative sign is what selects the turned-about form.
  const glm::quat ours = math::SlerpUnclamped(from, -to, 0.5f), theirs = glm::slerp(from, -to, 0.5f);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(ours[k], theirs[k], 1e-6f);
}

}  // namespace
