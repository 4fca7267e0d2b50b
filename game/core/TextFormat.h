// Composite formatting with numbered placeholders: FormatText("{0} of {1}", 3, 10) -> "3 of 10".
// "{{" and "}}" write single braces; a placeholder without a matching argument is kept as written.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TarvoBasic::Common {

std::string FormatTextArgs(std::string_view format, const std::vector<std::string>& args);

template <class T>
std::string ToText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

template <class... Args>
std::string FormatText(std::string_view format, const Args&... args) {
  return FormatTextArgs(format, std::vector<std::string>{ToText(args)...});
}

}  // namespace TarvoBasic::Common
