/*
 * Turns a float into a double by way of its shortest decimal text, for serialising.
 */
#include "game/sdk/SdkJson.h"

#include <charconv>
#include <cstdlib>

namespace TJ {

double ShortestDouble(float value) {
  char buffer[32];
  // One byte is held back for the terminator that strtod needs.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  if (ec != std::errc{}) return value;
  *end = '\0';
  return std::strtod(buffer, nullptr);
}

}  // namespace TJ
