/*
 * Checks the engine's JSON layer on small literal inputs: parsing with error positions, dumping,
 * typed reads and reading from disk. A failed parse or file read gives a result that tests as
 * false and carries a message in its error, so the cases look at both. The field reads take
 * another line: a value that is absent or doesn't fit the wanted type gives back the caller's
 * fallback, with no error reported.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Json.h"
#include "tests/support/ScratchDir.h"

namespace {
using engine::Json;

TEST(Json, ParseReportsWhereTheTextIsWrong) {
  struct Case {
    const char* text;
    const char* errorPart;  // nullptr: parses
  };
  // Positions count from one and point at the offending character: in the third case the second
  // line is a space, "b", a colon, a space and the brace, which makes the brace column 7. Byte
  // 0xFF never occurs in UTF-8, so the last text fails although its quotes match.
  for (const Case& c : {Case{R"({"a": [1, 2.5, "x"], "b": null})", nullptr}, Case{"", "line 1, column 1"},
                        Case{"{\"a\": 1,\n \"b\": }", "line 2, column 7"}, Case{"[1, 2", "unexpected end"},
                        Case{"{} trailing", "expected end of input"}, Case{"\"\xff\"", "invalid"}}) {
    SCOPED_TRACE(c.text);
    auto parsed = engine::ParseJson(c.text);
    EXPECT_EQ(static_cast<bool>(parsed), c.errorPart == nullptr);
    if (c.errorPart) {
      EXPECT_NE(parsed.error.find("invalid JSON"), std::string::npos) << parsed.error;
      EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
    }
  }
}

TEST(Json, OrderedJsonKeepsKeyOrderAndDumpNeverThrows) {
  // zeta stands first so that a container sorting its keys by name would dump a different text.
  auto parsed = engine::ParseOrderedJson(R"({"zeta":1,"alpha":2,"mid":3})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(engine::DumpJson(*parsed), R"({"zeta":1,"alpha":2,"mid":3})");
  engine::OrderedJson built;
  built["cbi"] = "x";
  built["id"] = nullptr;
  built["place"] = 81;
  EXPECT_EQ(engine::DumpJson(built), R"({"cbi":"x","id":null,"place":81})");

  // The literal is split because a hex escape swallows every hex digit after it, and b is one.
  Json bad = std::string(
      "a\xff"
      "b");
  // The lone 0xFF comes out as EF BF BD, the UTF-8 form of the replacement character U+FFFD.
  EXPECT_EQ(engine::DumpJson(bad),
            "\"a\xEF\xBF\xBD"
            "b\"");  // replaced, not thrown
}

TEST(Json, FieldReadersFallBackOnAbsentOrMismatchedValues) {
  Json j = Json::parse(R"({"i": 7, "neg": -3, "whole": 4.0, "half": 4.5, "big": 5000000000,
                          "f": 0.25, "s": "text", "b": true, "n": null, "list": [1, 2, 3]})");
  EXPECT_EQ(engine::JsonField(j, "i", 0), 7);
  EXPECT_EQ(engine::JsonField(j, "whole", 0), 4);
  EXPECT_EQ(engine::JsonField(j, "half", -1), -1);  // not a whole number
  EXPECT_EQ(engine::JsonField(j, "big", -1), -1);   // out of int32 range
  // The target type follows the fallback, and a bare -1 is an int, so the wider read has to name
  // int64_t.
  EXPECT_EQ(engine::JsonField<int64_t>(j, "big", -1), 5000000000);
  EXPECT_EQ(engine::JsonField<uint32_t>(j, "neg", 9u), 9u);
  EXPECT_EQ(engine::JsonField(j, "s", 0), 0);
  EXPECT_EQ(engine::JsonField(j, "b", 0), 0);  // a boolean is no number
  // Plain C++ conversion would turn 7 into true, so false shows that the fallback was used.
  EXPECT_EQ(engine::JsonField(j, "i", false), false);
  EXPECT_EQ(engine::JsonField(j, "b", false), true);
  EXPECT_FLOAT_EQ(engine::JsonField(j, "f", 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(engine::JsonField(j, "i", 1.0f), 7.0f);
  EXPECT_EQ(engine::JsonField(j, "s", "none"), "text");
  // A key that holds null reads like a missing one.
  EXPECT_EQ(engine::JsonField(j, "n", "none"), "none");
  EXPECT_EQ(engine::JsonField(j, "missing", "none"), "none");
  EXPECT_EQ(engine::JsonField(j, "list", std::vector<int>{}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(engine::JsonField(j, "s", std::vector<int>{9}), (std::vector<int>{9}));
  EXPECT_EQ(engine::JsonField(Json::array(), "i", 5), 5);  // not an object
}

// Numbers at and past the edges of the target type: every conversion that would overflow
// is refused (UBSan's float-cast-overflow check watches the ones that are made).
TEST(Json, NumbersOutsideTheTypeAreRefused) {
  auto parse = [](const char* t) { return Json::parse(t); };
  // INT64_MAX has no exact double and rounds up to 2^63, so a bound check against it with <= would
  // let this value through to an overflowing cast.
  EXPECT_EQ(engine::JsonAs<int64_t>(parse("9223372036854775808.0")), std::nullopt);  // 2^63
  EXPECT_EQ(engine::JsonAs<int64_t>(parse("9223372036854775808")), std::nullopt);
  EXPECT_EQ(engine::JsonAs<int64_t>(parse("-9223372036854775808.0")), INT64_MIN);
  // This is 2^63 - 1024, the largest double below 2^63 and so the highest that still converts.
  EXPECT_EQ(engine::JsonAs<int64_t>(parse("9223372036854774784.0")), 9223372036854774784);
  EXPECT_EQ(engine::JsonAs<int64_t>(parse("1e300")), std::nullopt);
  EXPECT_EQ(engine::JsonAs<int>(parse("2147483648.0")), std::nullopt);
  EXPECT_EQ(engine::JsonAs<int>(parse("2147483647.0")), INT32_MAX);
  EXPECT_EQ(engine::JsonAs<int>(parse("-2147483649.0")), std::nullopt);
  EXPECT_EQ(engine::JsonAs<uint64_t>(parse("18446744073709551616.0")), std::nullopt);  // 2^64
  EXPECT_EQ(engine::JsonAs<uint32_t>(parse("-1.0")), std::nullopt);
  // The largest finite float is about 3.4028e38: 1e39 is refused rather than turned into infinity,
  // while 3.4e38 below still fits.
  EXPECT_EQ(engine::JsonAs<float>(parse("1e39")), std::nullopt);
  EXPECT_EQ(engine::JsonAs<float>(parse("-1e39")), std::nullopt);
  EXPECT_EQ(engine::JsonAs<float>(parse("3.4e38")), 3.4e38f);
  EXPECT_EQ(engine::JsonAs<double>(parse("1e300")), 1e300);
}

TEST(Json, ReadJsonFileNamesTheFile) {
  test::ScratchDir dir;
  // The temporary stream closes at the end of its statement, so the text is on disk before it is
  // read back.
  std::ofstream(dir / "good.json") << R"({"k": 1})";
  std::ofstream(dir / "bad.json") << "{oops";
  auto good = engine::ReadJsonFile(dir / "good.json");
  ASSERT_TRUE(good) << good.error;
  EXPECT_EQ((*good)["k"], 1);
  // One file exists but doesn't parse, the other can't be opened; both messages must carry the
  // full path.
  for (const char* name : {"bad.json", "missing.json"}) {
    auto failed = engine::ReadJsonFile(dir / name);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error.find((dir / name).string()), std::string::npos) << failed.error;
  }
  auto folder = engine::ReadTextFile(dir.Path());
  EXPECT_FALSE(folder);
  EXPECT_NE(folder.error.find("folder"), std::string::npos);
}

}  // namespace
