// The browser build's floating-point text conversion against the desktop's C++ library,
// which has the standard's own: every text must be the same, and read back the same.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/web/FloatText.h"

namespace engine::web {
namespace {

// The text is built from the returned end pointer, as the conversion is not relied on to write a
// terminating zero. The check is an EXPECT because ASSERT macros cannot be used in a function that
// returns a value.
template <class T>
std::string Ours(T v) {
  char buf[64];
  auto [end, ec] = ToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

// Without a format argument std::to_chars writes the shortest text that reads back to the same
// value, which makes it the reference for Ours.
template <class T>
std::string Standard(T v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

// Joins hand-picked values with a sweep over positive bit patterns. One exponent covers 0x00800000
// patterns, about seven steps of the sweep, so none is skipped. The odd step also varies the low
// mantissa bits, and the loop stops below 0x7f800000, the pattern of infinity, so no NaN gets in.
std::vector<float> Floats() {
  std::vector<float> v = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.1f,
                          0.5f,
                          1.5f,
                          100.0f,
                          1e10f,
                          1e-5f,
                          123456.0f,
                          1234567.0f,
                          3.4028235e38f,
                          1.17549435e-38f,
                          1e-45f,
                          0.3f,
                          2.0f / 3.0f,
                          1e7f,
                          1e6f,
                          9.999999e-5f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // Bit patterns spread over every exponent.
  for (uint32_t bits = 0x00000001u; bits < 0x7f800000u; bits += 0x00123457u)
    v.push_back(std::bit_cast<float>(bits));
  return v;
}

TEST(FloatText, FloatsWriteAsTheStandardShortestFormAndReadBack) {
  for (float f : Floats()) {
    const std::string text = Standard(f);
    EXPECT_EQ(Ours(f), text) << std::bit_cast<uint32_t>(f);
    float back = 0;
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(ec, std::errc()) << text;
    // The whole text must be consumed; a reader that stopped early could still return a plausible
    // number.
    EXPECT_EQ(end, text.data() + text.size()) << text;
    // Bits are compared because == would accept 0.0 for -0.0 and miss a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << text;
  }
}

// The values cover the smallest denormal, 5e-324, and both notations: the shorter one wins, so
// 1e15 becomes "1e+15" while 123.456 stays in fixed form.
TEST(FloatText, DoublesWriteAsTheStandardShortestForm) {
  for (double d : {0.1, 1.0 / 3.0, 1e300, 5e-324, 123.456, -2.5e-8, 1e21, 1e15})
    EXPECT_EQ(Ours(d), Standard(d)) << d;
}

// Texts the general format reads only in part, or not at all, as the standard says.
TEST(FloatText, ReadsWhatTheStandardReadsAndStopsWhereItStops) {
  // The used field is how many characters the reader consumes. "0x1p3" gives 1, since just the
  // leading zero is a decimal number; "1e" gives 1, since an exponent without digits is left
  // unread; "1e99" gives 4, since an out-of-range number is still consumed whole.
  struct Case {
    const char* text;
    std::errc ec;
    size_t used;
  };
  for (const Case& c : std::vector<Case>{{"1.25", {}, 4},
                                         {"-7e2x", {}, 4},
                                         {" 1", std::errc::invalid_argument, 0},
                                         {"+1", std::errc::invalid_argument, 0},
                                         {"", std::errc::invalid_argument, 0},
                                         {"-", std::errc::invalid_argument, 0},
                                         {".", std::errc::invalid_argument, 0},
                                         {"0x1p3", {}, 1},
                                         {"1e", {}, 1},
                                         {"inf", {}, 3},
                                         {"1e99", std::errc::result_out_of_range, 4}}) {
    const std::string text = c.text;
    float ours = 0, standard = 0;
    auto a = FromChars(text.data(), text.data() + text.size(), ours);
    auto b = std::from_chars(text.data(), text.data() + text.size(), standard);
    EXPECT_EQ(a.ec, c.ec) << text;
    EXPECT_EQ(static_cast<size_t>(a.ptr - text.data()), c.used) << text;
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr, b.ptr) << text;
    // After an error std::from_chars leaves its output untouched, so there is a value to compare
    // only on success.
    if (a.ec == std::errc()) {
      EXPECT_EQ(ours, standard) << text;
    }
  }
}

// "0.125" needs five characters and the buffer holds three. As with std::to_chars, the returned
// pointer is then the end of the buffer.
TEST(FloatText, ATooSmallBufferIsReported) {
  char buf[3];
  auto [end, ec] = ToChars(buf, buf + sizeof buf, 0.125f);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, buf + sizeof buf);
}

}  // namespace
}  // namespace engine::web
