// What a failed golden digest says: the first step, object and field where the run parts from
// the pinned one, with both values, or how the two runs' readings fall out of step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/game/match/GoldenTrace.h"

namespace test {
namespace {

GoldenTrace ThreeReadings(const std::function<void(GoldenTrace&)>& change = {}) {
  GoldenTrace t;
  t.Add(10, "skiff 0", "position", glm::vec3(1.0f, 2.0f, 3.0f));
  t.Add(10, "skiff 0 escort 1", "rotation", glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (change) change(t);
  t.Add(20, "match", "food", 5.0f);
  return t;
}

TEST(GoldenTrace, NamesWhereARunFirstPartsFromThePinnedOne) {
  GoldenTrace pinned = ThreeReadings();
  GoldenTrace moved;  // the escort's rotation, z: 0 to 0.5
  moved.Add(10, "skiff 0", "position", glm::vec3(1.0f, 2.0f, 3.0f));
  moved.Add(10, "skiff 0 escort 1", "rotation", glm::quat(1.0f, 0.0f, 0.0f, 0.5f));
  moved.Add(20, "match", "food", 6.0f);
  GoldenTrace shorter, longer = ThreeReadings();
  shorter.Add(10, "skiff 0", "position", glm::vec3(1.0f, 2.0f, 3.0f));
  longer.Add(30, "match", "bullets", 1.0f);
  const struct {
    const char* what;
    GoldenTrace run;
    const char* says;
  } cases[] = {
      {"the same run", ThreeReadings(), ""},
      {"a moved value", moved,
       "first difference after step 10: skiff 0 escort 1, rotation.z is 0.5 (0x3f000000), pinned 0 "
       "(0x00000000) "
       "(2 of 3 fields differ)"},
      {"a reading more in the middle",
       ThreeReadings([](GoldenTrace& t) { t.Add(10, "bullet 0", "position", glm::vec3(0)); }),
       "the run reads bullet 0 position after step 10 where the pinned run read match food after step 20"},
      {"a shorter run", shorter, "the run stops before skiff 0 escort 1 rotation after step 10"},
      {"a longer run", longer, "the run reads more than the pinned one, from match bullets after step 30"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run.FirstDifference(pinned), c.says) << c.what;

  GoldenTrace read;
  ASSERT_TRUE(read.Parse(moved.Text()));
  EXPECT_EQ(read.Digest(), moved.Digest());
  EXPECT_EQ(read.FirstDifference(moved), "");
  EXPECT_FALSE(read.Parse("10\tskiff 0\tposition\n"));
}

// A copy of a stored golden run with one value nudged fails against that run's digest and
// says where.
TEST(GoldenTrace, AFailedDigestNamesTheFirstDifferingStepObjectAndField) {
  if (std::getenv("SKIFFS_GOLDEN_WRITE")) GTEST_SKIP() << "would store the nudged copy as the golden run";
  const std::string name = "SwarmDigest.FoodPosesAfter210StepsAreBitForBitTheSame";
  std::ifstream in(SKIFFS_SOURCE_DIR "/tests/game/match/golden/" + name + ".trace");
  std::stringstream text;
  text << in.rdbuf();
  GoldenTrace stored;
  ASSERT_TRUE(stored.Parse(text.str()));
  // The last bit of the first coin's rotation, w (the fourth of its values).
  std::string nudged = text.str();
  const std::string line = "\tfood 0 coin\trotation\t";
  const size_t at = nudged.find(line);
  ASSERT_NE(at, std::string::npos);
  char& bits = nudged[at + line.size() + 9 * 3 + 7];
  bits = bits == '0' ? '1' : '0';
  GoldenTrace run;
  ASSERT_TRUE(run.Parse(nudged));
  const ::testing::AssertionResult result = MatchesGolden(run, stored.Digest(), name);
  ASSERT_FALSE(result);
  EXPECT_THAT(result.message(),
              ::testing::HasSubstr("first difference after step 210: food 0 coin, rotation.w is"));
  EXPECT_THAT(result.message(), ::testing::HasSubstr("SKIFFS_GOLDEN_WRITE=1"));
  EXPECT_TRUE(MatchesGolden(stored, stored.Digest(), name));
}

}  // namespace
}  // namespace test
