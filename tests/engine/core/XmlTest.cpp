/*
 * Checks the engine's XML layer over pugixml: parse errors that carry a position, files whose
 * errors carry their name, and typed reads of text. The value reader returns an empty optional
 * when the text doesn't fit the type, while the attribute and child readers answer the same
 * situation with the caller's fallback.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Xml.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(Xml, ParseReportsLineAndColumn) {
  auto ok = engine::ParseXml("<Config><Map id=\"2\"/></Config>");
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(ok->child("Config").child("Map").attribute("id").as_int(), 2);

  auto bad = engine::ParseXml("<Config>\n  <Map id=\"2\">\n</Config>");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error.find("line 3"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("invalid XML"), std::string::npos) << bad.error;

  test::ScratchDir dir;
  std::ofstream(dir / "bad.xml") << "<a><b></a>";
  auto fromFile = engine::ReadXmlFile(dir / "bad.xml");
  ASSERT_FALSE(fromFile);
  EXPECT_NE(fromFile.error.find("bad.xml"), std::string::npos) << fromFile.error;
  EXPECT_FALSE(engine::ReadXmlFile(dir / "none.xml"));
}

TEST(Xml, ValueReadersAreStrict) {
  struct Case {
    const char* text;
    std::optional<int32_t> asInt;
    std::optional<float> asFloat;
    std::optional<bool> asBool;
  };
  // The whole text has to be the value: spaces around -7 are accepted, trailing letters as in
  // 12abc are not. The text 1 reads as all three types, but 42 is no bool. 99999999999 is too
  // large for int32_t and still reads as a float, rounded to the nearest one.
  for (const Case& c : {
           Case{"42", 42, 42.0f, std::nullopt},
           Case{" -7 ", -7, -7.0f, std::nullopt},
           Case{"+3", 3, 3.0f, std::nullopt},
           Case{"2.5", std::nullopt, 2.5f, std::nullopt},
           Case{"1", 1, 1.0f, true},
           Case{"false", std::nullopt, std::nullopt, false},
           Case{"12abc", std::nullopt, std::nullopt, std::nullopt},
           Case{"", std::nullopt, std::nullopt, std::nullopt},
           Case{"99999999999", std::nullopt, 99999999999.0f, std::nullopt},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::XmlValueAs<int32_t>(c.text), c.asInt);
    EXPECT_EQ(engine::XmlValueAs<float>(c.text), c.asFloat);
    EXPECT_EQ(engine::XmlValueAs<bool>(c.text), c.asBool);
  }
  // A minus sign is refused for an unsigned type instead of wrapping to 4294967295.
  EXPECT_EQ(engine::XmlValueAs<uint32_t>("-1"), std::nullopt);
  EXPECT_EQ(engine::XmlValueAs<int64_t>("99999999999"), 99999999999);
}

TEST(Xml, AttributeAndChildReadersFallBack) {
  auto doc = engine::ParseXml(
      R"(<Skin key="Skin1" level="x3" price="120"><Speed>1.5</Speed><Name>快艇</Name></Skin>)");
  ASSERT_TRUE(doc);
  pugi::xml_node skin = doc->child("Skin");
  EXPECT_EQ(engine::XmlAttribute(skin, "key", "none"), "Skin1");
  EXPECT_EQ(engine::XmlAttribute(skin, "price", 0), 120);
  // The attribute exists but x3 is no number, so it gives the same fallback as the absent one
  // below.
  EXPECT_EQ(engine::XmlAttribute(skin, "level", 5), 5);
  EXPECT_EQ(engine::XmlAttribute(skin, "absent", 5), 5);
  EXPECT_FLOAT_EQ(engine::XmlChildValue(skin, "Speed", 0.0f), 1.5f);
  EXPECT_EQ(engine::XmlChildValue(skin, "Name", ""), "快艇");
  EXPECT_EQ(engine::XmlChildValue(skin, "Missing", 3), 3);
  EXPECT_EQ(engine::XmlAttribute(pugi::xml_node(), "key", 8), 8);  // an empty node reads defaults
}

}  // namespace
