// A golden run kept as named values: every float its digest folds, with the step it was read
// after, the object it belongs to and the field. The digest in the test pins the run; the
// trace stored beside the test (golden/SUITE.TEST.trace) tells where a changed run first parts
// from the pinned one.
//
// To accept a change that is meant (a rule changed on purpose), run the golden tests with
// SKIFFS_GOLDEN_WRITE=1:
//   SKIFFS_GOLDEN_WRITE=1 build/test/tests/game_tests --gtest_filter='SwarmDigest.*'
// It rewrites the traces and its failure messages name the new digests to put in the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class GoldenTrace {
 public:
  void Add(int step, const std::string& object, std::string_view field, float v);
  void Add(int step, const std::string& object, std::string_view field, const glm::vec3& v);
  void Add(int step, const std::string& object, std::string_view field, const glm::quat& q);

  // FNV-1a over the bytes of every value, in the order added.
  uint64_t Digest() const;
  // One line per field: step, object, field and the values' bits in hexadecimal, tab-separated.
  std::string Text() const;
  // Reads what Text() wrote (lines starting with '#' are comments); false when it cannot.
  bool Parse(const std::string& text);
  // Where this run first differs from `pinned`, in words; empty when they are the same.
  std::string FirstDifference(const GoldenTrace& pinned) const;

 private:
  struct Field {
    int step = 0;
    std::string object, field;
    std::vector<uint32_t> bits;
  };
  std::vector<Field> fields_;
};

// Success when `run` folds to `pinned`; otherwise a failure that says where the run first
// differs from the trace stored as tests/game/match/golden/SUITE.TEST.trace (by default the
// running test's). With SKIFFS_GOLDEN_WRITE=1 it stores the run's trace instead, and a failure
// names the digest to pin.
::testing::AssertionResult MatchesGolden(const GoldenTrace& run, uint64_t pinned);
::testing::AssertionResult MatchesGolden(const GoldenTrace& run, uint64_t pinned, const std::string& name);

}  // namespace test
