/*
 * Validates, filters and indexes UTF-8 by code point. Sanitize relies on SequenceLength to drop
 * malformed bytes, while Count and Offset only look for lead bytes and so expect well-formed
 * input.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

// Returns 0 for a malformed or cut-off sequence; `i` must be inside `s`.
size_t SequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  size_t n;
  uint32_t cp;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return n;
}

std::string Sanitize(std::string_view s, bool keepControls) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = SequenceLength(s, i);
    if (n == 0) {
      // Skipping a single byte lets a valid character right after a stray one survive.
      ++i;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(s[i]);
    // Without keepControls, newlines and tabs are dropped too.
    if (keepControls || !(n == 1 && (b < 0x20 || b == 0x7F))) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

size_t Count(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// For a two-byte character followed by "!", n = 1 gives 2; an n past the end gives the size.
size_t Offset(std::string_view s, size_t n) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == n) return i;
      ++seen;
    }
  }
  return s.size();
}

}  // namespace engine::utf8
