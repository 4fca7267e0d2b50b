// XML on pugixml without surprises: parsing returns a document or a message with the
// line and column of the fault, and value readers are strict (text that is not a whole
// number, a number or a boolean gives the default instead of a silent 0).
#pragma once

#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/TextFile.h"

namespace engine {

Parsed<pugi::xml_document> ParseXml(std::string_view text);
// Reads and parses a file; the error names the file.
Parsed<pugi::xml_document> ReadXmlFile(const std::filesystem::path& path);

// Strict conversions of XML text (surrounding white space allowed): int32/int64/uint32/
// uint64 as whole decimal numbers in range, float/double as numbers, bool as
// true/false/1/0, std::string as is.
template <class T>
std::optional<T> XmlValueAs(std::string_view text);
template <>
std::optional<int32_t> XmlValueAs<int32_t>(std::string_view text);
template <>
std::optional<int64_t> XmlValueAs<int64_t>(std::string_view text);
template <>
std::optional<uint32_t> XmlValueAs<uint32_t>(std::string_view text);
template <>
std::optional<uint64_t> XmlValueAs<uint64_t>(std::string_view text);
template <>
std::optional<float> XmlValueAs<float>(std::string_view text);
template <>
std::optional<double> XmlValueAs<double>(std::string_view text);
template <>
std::optional<bool> XmlValueAs<bool>(std::string_view text);
template <>
std::optional<std::string> XmlValueAs<std::string>(std::string_view text);

// The attribute `name` of `node` as T, or `fallback` when absent or not a T.
template <class T>
T XmlAttribute(const pugi::xml_node& node, const char* name, T fallback) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return fallback;
  std::optional<T> v = XmlValueAs<T>(a.value());
  return v ? std::move(*v) : std::move(fallback);
}

// The text of the child element `name` of `node` as T, or `fallback` when absent or not a T.
template <class T>
T XmlChildValue(const pugi::xml_node& node, const char* name, T fallback) {
  pugi::xml_node child = node.child(name);
  if (!child) return fallback;
  std::optional<T> v = XmlValueAs<T>(child.text().get());
  return v ? std::move(*v) : std::move(fallback);
}

inline std::string XmlAttribute(const pugi::xml_node& node, const char* name, const char* fallback) {
  return XmlAttribute<std::string>(node, name, fallback);
}
inline std::string XmlChildValue(const pugi::xml_node& node, const char* name, const char* fallback) {
  return XmlChildValue<std::string>(node, name, fallback);
}

}  // namespace engine
