/*
 * Parses XML with pugixml and converts its text values to C++ types. ParseXml turns a parser
 * failure into a message with line and column, ReadXmlFile adds the path to it, and XmlValueAs
 * answers with an empty optional when the text does not fit the type.
 */
#include "engine/core/Xml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
  const char* space = " \t\r\n";
  size_t b = s.find_first_not_of(space);
  if (b == std::string_view::npos) return {};
  // For " 12 " b is 1 and the last kept index is 2, which gives a length of 2.
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

}  // namespace

Parsed<pugi::xml_document> ParseXml(std::string_view text) {
  Parsed<pugi::xml_document> out;
  out.value.emplace();
  // load_buffer copies the text, so the document may outlive it.
  pugi::xml_parse_result r = out.value->load_buffer(text.data(), text.size());
  if (r) return out;
  // Line and column of the fault, counted from the start of the text.
  size_t offset = r.offset > 0 ? std::min(static_cast<size_t>(r.offset), text.size()) : 0;
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return Parsed<pugi::xml_document>::Fail("invalid XML at line " + std::to_string(line) + ", column " +
                                          std::to_string(column) + ": " + r.description());
}

Parsed<pugi::xml_document> ReadXmlFile(const std::filesystem::path& path) {
  Parsed<std::string> text = ReadTextFile(path);
  if (!text) return Parsed<pugi::xml_document>::Fail(text.error);
  Parsed<pugi::xml_document> doc = ParseXml(*text);
  if (!doc) doc.error = "\"" + path.string() + "\": " + doc.error;
  return doc;
}

template <class T>
std::optional<T> XmlValueAs(std::string_view text) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, bool>) {
    text = Trim(text);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
  } else {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);  // from_chars refuses a plus sign
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must take up the whole text: "12px" stops at the p and is refused, as is a value
    // out of range for T.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
  }
}

// The template's body is visible only in this file, so a further type needs its own line here to
// link elsewhere.
template std::optional<int32_t> XmlValueAs<int32_t>(std::string_view);
template std::optional<int64_t> XmlValueAs<int64_t>(std::string_view);
template std::optional<uint32_t> XmlValueAs<uint32_t>(std::string_view);
template std::optional<uint64_t> XmlValueAs<uint64_t>(std::string_view);
template std::optional<float> XmlValueAs<float>(std::string_view);
template std::optional<double> XmlValueAs<double>(std::string_view);
template std::optional<bool> XmlValueAs<bool>(std::string_view);
template std::optional<std::string> XmlValueAs<std::string>(std::string_view);

}  // namespace engine
