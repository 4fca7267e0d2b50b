// Floating-point text conversion as the standard's plain from_chars/to_chars overloads give
// it: reading in the general format (no leading space, no plus sign, no hexadecimal), and
// writing the shortest text that reads back as the same value, fixed or scientific, whichever
// is shorter. The browser build's C++ library lacks these; its <charconv> shim calls them.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace engine::web {

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                     *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // strtod would read "0x1p3" whole; the general format stops after the "0".
  const size_t digits = static_cast<size_t>(p - first);
  if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
    text.resize(digits + 1);
  char* end = nullptr;
  errno = 0;
  T v = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                 : static_cast<T>(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && std::isinf(v)) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  std::string out;
  if (std::isnan(value)) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    out = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    out = std::signbit(value) ? "-0" : "0";
  } else {
    // The fewest significant digits that read back as the same value.
    char sci[64];
    const int most = std::is_same_v<T, float> ? 9 : 17;
    for (int p = 1; p <= most; ++p) {
      std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(value));
      T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(sci, nullptr))
                                        : static_cast<T>(std::strtod(sci, nullptr));
      if (back == value) break;
    }
    // sci is [-]d[.ddd]e(+|-)XX: its digits and exponent, and the same in fixed notation.
    std::string s(sci);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = s.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string fixed;
    if (exponent >= 0 && digits.size() <= static_cast<size_t>(exponent) + 1) {
      // A whole number: fixed notation writes all of its digits, exactly (as printf's %f does),
      // not the shortest digits padded with zeros.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = digits;
      fixed.insert(static_cast<size_t>(exponent) + 1, ".");
    } else {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    std::string& shorter = fixed.size() <= s.size() ? fixed : s;
    out = (negative ? "-" : "") + shorter;
  }
  if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

}  // namespace engine::web
