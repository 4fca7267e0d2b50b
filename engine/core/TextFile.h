// Reading configuration text: a parse result that carries either a value or a readable
// reason, and a whole-file reader. Used by the JSON and XML helpers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

template <class T>
struct Parsed {
  std::optional<T> value;
  std::string error;  // empty when there is a value

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }

  static Parsed Fail(std::string why) {
    Parsed p;
    p.error = std::move(why);
    return p;
  }
};

// The file's bytes; the error names the path and the reason.
Parsed<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace engine
