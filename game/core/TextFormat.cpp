/*
 * Expands numbered placeholders in one left-to-right pass; inserted arguments are not scanned
 * again, so braces inside them stay as they are.
 */
#include "game/core/TextFormat.h"

namespace TarvoBasic::Common {

std::string FormatTextArgs(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}".
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = format.find('}', i);
      std::string_view inner =
          close == std::string_view::npos ? std::string_view{} : format.substr(i + 1, close - i - 1);
      size_t index = 0;
      bool digits = !inner.empty();
      for (char d : inner) {
        if (d < '0' || d > '9') {
          digits = false;
          break;
        }
        index = index * 10 + static_cast<size_t>(d - '0');
      }
      if (digits && index < args.size()) {
        out += args[index];
        i = close;
        continue;
      }
    }
    // A rejected '{' is copied alone and scanning goes on right after it: "{x} {0}" with "5" gives
    // "{x} 5".
    out += c;
  }
  return out;
}

}  // namespace TarvoBasic::Common
