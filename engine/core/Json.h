// JSON on nlohmann_json without exceptions escaping: parsing returns a value or a
// readable error, field readers fall back to a default, and writing never throws on
// text that is not valid UTF-8. OrderedJson keeps keys in insertion order (for texts
// whose key order is part of the format).
#pragma once

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/TextFile.h"

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

Parsed<Json> ParseJson(std::string_view text);
Parsed<OrderedJson> ParseOrderedJson(std::string_view text);
// Reads and parses a file; the error names the file.
Parsed<Json> ReadJsonFile(const std::filesystem::path& path);

// Compact text (or indented with `indent` >= 0); invalid UTF-8 is replaced, not thrown.
std::string DumpJson(const Json& value, int indent = -1);
std::string DumpJson(const OrderedJson& value, int indent = -1);

// Converts `value` to T when it holds that kind of value exactly: a boolean for bool, a whole
// number within range for integers (3.0 counts), any finite number in range for floating point, a string
// for std::string; other types go through nlohmann's conversion. Nothing on a mismatch,
// and nothing for a number outside T's range (never a conversion that overflows).
template <class T, class J>
std::optional<T> JsonAs(const J& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (value.is_boolean()) return value.template get<bool>();
    return std::nullopt;
  } else if constexpr (std::is_integral_v<T>) {
    if (value.is_number_unsigned()) {
      auto v = value.template get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
    } else if (value.is_number_integer()) {
      auto v = value.template get<int64_t>();
      if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (value.is_number_float()) {
      double v = value.template get<double>();
      // T's maximum rounds up to a power of two as a double (2^63 for int64_t), which is
      // itself out of range: compare against that bound exclusively.
      const double end = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
      if (std::trunc(v) == v && v >= static_cast<double>(std::numeric_limits<T>::min()) && v < end)
        return static_cast<T>(v);
    }
    return std::nullopt;
  } else if constexpr (std::is_floating_point_v<T>) {
    // A number beyond T's finite range is refused rather than turned into infinity.
    if (!value.is_number()) return std::nullopt;
    const double v = value.template get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
      return std::nullopt;
    return static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value.is_string()) return value.template get<std::string>();
    return std::nullopt;
  } else {
    try {
      return value.template get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }
}

// `object[key]` as T, or `fallback` when `object` is no object, the key is absent or the
// value is of another kind.
template <class T, class J>
T JsonField(const J& object, std::string_view key, T fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  std::optional<T> v = JsonAs<T>(*it);
  return v ? std::move(*v) : std::move(fallback);
}

template <class J>
std::string JsonField(const J& object, std::string_view key, const char* fallback) {
  return JsonField<std::string>(object, key, std::string(fallback));
}

}  // namespace engine
