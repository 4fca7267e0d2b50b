// Numeric and text tools, the name generator, MD5 and the line-plane meeting point.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/core/Random.h"
#include "game/core/CommonTool.h"
#include "game/core/MonoToolEx.h"
#include "game/core/TextFormat.h"

using TarvoBasic::Common::CommonTool;

namespace {

// Compares the numeric, text, naming, hashing and geometry helpers with tables of worked cases,
// known vectors and properties that must hold for many random draws. The helpers are called
// directly, without a frame loop. Random results are made repeatable by seeding, either through
// the shared engine generator or through a seed passed to the call, so a failure can be
// reproduced.
TEST(MonoToolEx, ConvertIntToTime) {
  struct Case {
    int in;
    const char* out;
  } cases[] = {{180, "03:00"}, {65, "01:05"},  {600, "10:00"}, {0, "00:00"},
               {9, "00:09"},   {599, "09:59"}, {3661, "61:01"}};
  // Minutes are not carried into hours: 3661 s is 61 minutes and 1 second, shown as 61:01.
  for (auto& c : cases) EXPECT_EQ(MonoToolEx::ConvertIntToTime(c.in), c.out) << c.in;
}

TEST(MonoToolEx, TurnFactorIsProportionalInsideTheWindowAndSaturatesOutside) {
  struct Case {
    // The result is the signed shortest turn divided by the window and limited to the range -1 to
    // 1. A factor of 2 gives a window of 20 degrees, so going from 350 to 5 is 15 degrees up, and
    // 15 / 20 = 0.75.
    float heading, target, factor, expected;
  } cases[] = {
      {0, 10, 2, 0.5f},                      // 10 degrees up, window 20
      {10, 0, 2, -0.5f},                     // 10 degrees down
      {350, 5, 2, 0.75f},                    // across 0 upwards: 15 degrees
      {5, 350, 2, -0.75f},                   // across 0 downwards
      {0, 90, 2, 1},                         // outside the window
      {90, 0, 2, -1},      {0, 180, 2, -1},  // a tie turns down
      {30, 30, 2, 0},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(MonoToolEx::GetTurnFactorForInput(c.heading, c.target, c.factor), c.expected, 1e-5f)
        << c.heading << " -> " << c.target;
  }
}

TEST(MonoToolEx, RandomPointsAndTheFlatteningMatrix) {
  engine::Random::InitState(7);
  for (int i = 0; i < 200; ++i) {
    glm::vec3 p = MonoToolEx::RandomXZ(5);
    EXPECT_EQ(p.y, 0);
    // Comparing squares avoids a root: the radius is 5, so the limit is 25 plus a little for
    // rounding.
    EXPECT_LE(p.x * p.x + p.z * p.z, 25.0f + 1e-3f);
  }
  glm::vec4 flat = MonoToolEx::GetYZeroMatrix4x4() * glm::vec4(1, 2, 3, 4);
  // The fourth component becomes 0 as well as y, so the matrix drops any translation and the
  // result is not a point with w = 1.
  EXPECT_EQ(flat, glm::vec4(1, 0, 3, 0));
}

TEST(MonoToolEx, SurnamesRepeatForASeedAndAreWellFormed) {
  EXPECT_EQ(MonoToolEx::GenerateSurname(12345), MonoToolEx::GenerateSurname(12345));
  std::set<std::string> names;
  int mc = 0;
  for (uint32_t seed = 0; seed < 2000; ++seed) {
    std::string n = MonoToolEx::GenerateSurname(seed);
    ASSERT_GE(n.size(), 2u);
    // The cast is needed because the character tests of the C library are undefined for negative
    // values, which a plain char may hold.
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(n[0]))) << n;
    for (char ch : n.substr(1)) ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(ch))) << n;
    // A name with this prefix needs a second capital after it. If the name were just two letters
    // long, n[2] would be the terminating zero, and the check would fail without reading out of
    // range.
    if (n.rfind("Mc", 0) == 0) {
      ++mc;
      ASSERT_TRUE(std::isupper(static_cast<unsigned char>(n[2]))) << n;
    }
    names.insert(n);
  }
  // Guards against a generator that is well-formed but monotonous: more than half of the 2000
  // seeds must give different names.
  EXPECT_GT(names.size(), 1000u);
  // Without at least one such name, the prefix check in the loop would have passed without testing
  // anything.
  EXPECT_GT(mc, 0);

  // The run's seed decides the whole sequence of names.
  auto run = [] {
    engine::Random::InitState(99);
    return MonoToolEx::GenerateSurname() + "," + MonoToolEx::GenerateSurname();
  };
  EXPECT_EQ(run(), run());
}

TEST(CommonTool, Md5OfKnownVectorsAndAStableMachineId) {
  EXPECT_EQ(CommonTool::GetMD5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(CommonTool::GetMD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(CommonTool::GetMD5String("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  // At 80 characters this is longer than MD5's 64-byte block, so it covers the step from one block
  // to the next, which the shorter vectors do not reach.
  EXPECT_EQ(CommonTool::GetMD5String(
                "12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");

  const std::string id = CommonTool::GetMachineID();
  // MD5 gives 16 bytes, written as 32 lower-case hex digits. The id must also stay the same
  // between calls, since it is the hash of the device identifier.
  ASSERT_EQ(id.size(), 32u);
  for (char ch : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch));
  EXPECT_EQ(CommonTool::GetMachineID(), id);
  EXPECT_EQ(id, CommonTool::GetMD5String(CommonTool::DeviceUniqueIdentifier()));
}

TEST(CommonTool, PointOfLineAndPlane) {
  using V = glm::vec3;
  struct Case {
    V point, direct, normal, planePoint, expected;
  } cases[] = {
      {V(0, 5, 0), V(0, -1, 0), V(0, 1, 0), V(0, 0, 0), V(0, 0, 0)},   // straight down
      {V(0, 5, 0), V(0, -10, 0), V(0, 1, 0), V(0, 0, 0), V(0, 0, 0)},  // direction length does not matter
      {V(1, 2, -3), V(0, 0, 1), V(0, 0, 1), V(7, 7, 4), V(1, 2, 4)},   // plane z = 4
      {V(0, 0, 0), V(1, 1, 0), V(1, 0, 0), V(2, 0, 0), V(2, 2, 0)},    // slanted line
      {V(0, 1, 0), V(0, 1, 0), V(0, 1, 0), V(0, 0, 0), V(0, 0, 0)},    // meets behind the start
      {V(3, 1, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 0), V(3, 1, 0)},    // parallel: no meeting point
      {V(3, 1, 0), V(0, 0, 0), V(0, 1, 0), V(0, 0, 0), V(3, 1, 0)},    // no direction
  };
  for (auto& c : cases) {
    // The expected point is start + direction * t, with t = dot(planePoint - start, normal) /
    // dot(direction, normal). In the slanted case t = 2 / 1, which gives (2, 2, 0). A negative t
    // is accepted, so the line runs both ways. When the divisor is 0 there is no meeting point,
    // and the start comes back unchanged.
    V got = CommonTool::PointOfLineAndPlane(c.point, c.direct, c.normal, c.planePoint);
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
  }
}

TEST(TextFormat, NumberedPlaceholders) {
  using TarvoBasic::Common::FormatText;
  // Arguments may differ in type, and one index may be used more than once.
  EXPECT_EQ(FormatText("{0} of {1}, {0}!", 3, "ten"), "3 of ten, 3!");
  EXPECT_EQ(FormatText("{{0}} {1} {x}", 1), "{0} {1} {x}");  // escapes and unmatched placeholders stay
  // An opening brace as the last character has nothing after it to parse and is kept as text.
  EXPECT_EQ(FormatText("tail {", 1), "tail {");
}

}  // namespace
