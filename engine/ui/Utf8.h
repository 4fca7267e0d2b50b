// UTF-8 helpers for text display and editing: code points are the unit of
// characters, carets and limits. Malformed bytes never reach a text: Sanitize drops them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Length in bytes of the well-formed sequence starting at `s[i]`, or 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i);
// Drops malformed sequences (and, unless `keepControls`, control characters).
std::string Sanitize(std::string_view s, bool keepControls = true);
// Code points in a well-formed string.
size_t Count(std::string_view s);
// Byte offset of code point `n` (the size when past the end).
size_t Offset(std::string_view s, size_t n);

}  // namespace engine::utf8
