/*
 * Keeps a run's floats as raw bit patterns labelled with step, object and field, and compares the
 * run with a pinned one. The Add overloads append to one ordered list that the digest, the text
 * form and the comparison all walk, so a test must make its readings in the same order each time.
 * MatchesGolden decides on the digest alone. The stored trace is parsed after a mismatch, to put
 * into words where the two runs part.
 */
#include "tests/game/match/GoldenTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test {

namespace {

// Indexed by a value's place in Field::bits, so the order here must match the order in which Add
// stores components.
const char* const kComponents[] = {".x", ".y", ".z", ".w"};

// Nine significant digits are enough to tell any two finite floats apart, and the hexadecimal bits
// also separate NaNs that print alike.
std::string Value(uint32_t bits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.9g (0x%08x)", static_cast<double>(std::bit_cast<float>(bits)), bits);
  return text;
}

std::string TracePath(const std::string& name) {
  return std::string(SKIFFS_SOURCE_DIR) + "/tests/game/match/golden/" + name + ".trace";
}

}  // namespace

void GoldenTrace::Add(int step, const std::string& object, std::string_view field, float v) {
  // The bits are stored, not the number, so 0.0f (00000000) and -0.0f (80000000) count as
  // different.
  fields_.push_back({step, object, std::string(field), {std::bit_cast<uint32_t>(v)}});
}

void GoldenTrace::Add(int step, const std::string& object, std::string_view field, const glm::vec3& v) {
  fields_.push_back(
      {step,
       object,
       std::string(field),
       {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)}});
}

void GoldenTrace::Add(int step, const std::string& object, std::string_view field, const glm::quat& q) {
  // Stored x, y, z, w, although the glm::quat constructor takes w first.
  fields_.push_back({step,
                     object,
                     std::string(field),
                     {std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                      std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)}});
}

uint64_t GoldenTrace::Digest() const {
  uint64_t h = 1469598103934665603ull;
  // Only the value bits are folded: renaming an object or changing a step number leaves the digest
  // as it was. Shifting takes the low byte first on any machine, so 1.0f (3f800000) goes in as 00,
  // 00, 80, 3f.
  for (const Field& f : fields_)
    for (uint32_t bits : f.bits)
      for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 1099511628211ull;
  return h;
}

std::string GoldenTrace::Text() const {
  std::string out = "# step\tobject\tfield\tbits; see tests/game/match/GoldenTrace.h to regenerate\n";
  char hex[12];
  for (const Field& f : fields_) {
    out += std::to_string(f.step) + '\t' + f.object + '\t' + f.field + '\t';
    for (size_t i = 0; i < f.bits.size(); ++i) {
      // A vector (1, 2, 3) becomes "3f800000 40000000 40400000".
      std::snprintf(hex, sizeof hex, i ? " %08x" : "%08x", f.bits[i]);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

bool GoldenTrace::Parse(const std::string& text) {
  // Earlier contents go even when parsing fails, and a failure leaves the rows read before the bad
  // line.
  fields_.clear();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream parts(line);
    Field f;
    std::string step, bits;
    if (!std::getline(parts, step, '\t') || !std::getline(parts, f.object, '\t') ||
        !std::getline(parts, f.field, '\t') || !std::getline(parts, bits))
      return false;
    f.step = std::atoi(step.c_str());
    std::istringstream words(bits);
    std::string word;
    while (words >> word) f.bits.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    // More than four values would run past kComponents in FirstDifference.
    if (f.bits.empty() || f.bits.size() > 4) return false;
    fields_.push_back(std::move(f));
  }
  return true;
}

std::string GoldenTrace::FirstDifference(const GoldenTrace& pinned) const {
  const auto name = [](const Field& f) { return f.object + " " + f.field; };
  const size_t n = std::min(fields_.size(), pinned.fields_.size());
  for (size_t i = 0; i < n; ++i) {
    const Field &now = fields_[i], &then = pinned.fields_[i];
    // Labels and sizes come first: values from different readings say nothing about each other,
    // and equal sizes make then.bits[k] valid below.
    if (now.step != then.step || now.object != then.object || now.field != then.field ||
        now.bits.size() != then.bits.size()) {
      return "the run reads " + name(now) + " after step " + std::to_string(now.step) +
             " where the pinned run read " + name(then) + " after step " + std::to_string(then.step);
    }
    for (size_t k = 0; k < now.bits.size(); ++k) {
      if (now.bits[k] == then.bits[k]) continue;
      const char* component = now.bits.size() > 1 ? kComponents[k] : "";
      size_t differing = 0;  // among the values read in the same places
      // Counting starts at i because every earlier pair was equal. With three readings where the
      // second and third changed, this gives "2 of 3".
      for (size_t j = i; j < n; ++j)
        differing +=
            fields_[j].object == pinned.fields_[j].object && fields_[j].bits != pinned.fields_[j].bits;
      return "first difference after step " + std::to_string(now.step) + ": " + now.object + ", " +
             now.field + component + " is " + Value(now.bits[k]) + ", pinned " + Value(then.bits[k]) + " (" +
             std::to_string(differing) + " of " + std::to_string(n) + " fields differ)";
    }
  }
  if (fields_.size() == pinned.fields_.size()) return "";
  const bool longer = fields_.size() > pinned.fields_.size();
  // n is the shorter run's length, so index n exists in the longer one.
  const Field& first = longer ? fields_[n] : pinned.fields_[n];
  return std::string(longer ? "the run reads more than the pinned one, from " : "the run stops before ") +
         name(first) + " after step " + std::to_string(first.step);
}

::testing::AssertionResult MatchesGolden(const GoldenTrace& run, uint64_t pinned) {
  // This is null outside a running test, so this overload has to be called from within one.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return MatchesGolden(run, pinned, std::string(test->test_suite_name()) + "." + test->name());
}

::testing::AssertionResult MatchesGolden(const GoldenTrace& run, uint64_t pinned, const std::string& name) {
  const std::string path = TracePath(name);
  const uint64_t digest = run.Digest();
  // Only the variable's presence counts, so setting it to 0 also rewrites the trace. The file is
  // written even when the digest matches, which refreshes changed labels.
  if (std::getenv("SKIFFS_GOLDEN_WRITE")) {
    std::ofstream(path) << run.Text();
    if (digest == pinned) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "wrote " << path << "; pin the new digest " << digest << "ull in the test";
  }
  if (digest == pinned) return ::testing::AssertionSuccess();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  GoldenTrace stored;
  std::string where;
  // A trace with another digest belongs to a different run, and comparing against it would name a
  // misleading place.
  if (!in || !stored.Parse(text.str()))
    where = "no readable trace at " + path;
  else if (stored.Digest() != pinned)
    where = "the trace at " + path + " is not the pinned run's (its digest is " +
            std::to_string(stored.Digest()) + ")";
  else
    where = run.FirstDifference(stored);
  return ::testing::AssertionFailure()
         << name << ": the run's digest is " << digest << ", pinned " << pinned << ";\n  " << where
         << ".\n  When the change is meant: SKIFFS_GOLDEN_WRITE=1 build/test/tests/game_tests "
            "--gtest_filter='"
         << name << "' rewrites the trace and names the digest to pin.";
}

}  // namespace test
