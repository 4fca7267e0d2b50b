// The stored progress values as the game writes them: 32-bit ints, and 64-bit numbers
// kept as decimal text. Before a value is written over, whatever stood under its key that
// the game could not read (text that is no number, a number too large, another type) is
// copied to a key of its own and named in the log, so that nothing stored is lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace StoredValues {

enum class Kind { Int, Decimal, Text };

// The decimal text under `key`, or `absent` when there is none. Leading digits followed
// by other characters read as those digits; text with no number, or one too large, reads
// as 0; an int stored under the key reads as its value. Each of these is logged.
int64_t ReadDecimal(std::string_view key, int64_t absent);
void WriteDecimal(std::string_view key, int64_t value);
void WriteInt(std::string_view key, int32_t value);
void WriteText(std::string_view key, std::string_view value);

// Copies the value under `key` to "<key>.unreadable" (or "-2", "-3", ... when that is taken)
// unless it is absent or exactly of `kind`; returns the key it was kept under, or empty.
std::string KeepAsideUnreadable(std::string_view key, Kind kind);

}  // namespace StoredValues
