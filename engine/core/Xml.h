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

// Strict conversion of XML text (white space around it allowed), for these T only:
// int32_t, int64_t, uint32_t, uint64_t as whole decimal numbers in range; float, double as
// numbers; bool as true/false/1/0; std::string as is.
template <class T>
std::optional<T> XmlValueAs(std::string_view text);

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
