/*
 * Converts between EventType values and their names through one table indexed by the enum's
 * number, so the names must stay in enum order.
 */
#include "game/sdk/EventType.h"

#include <array>

namespace TJ {
namespace {
constexpr std::array<const char*, 12> kNames = {"Click",  "Close",    "Expose",   "NoAds",
                                                "Reward", "NoReward", "Success",  "Failure",
                                                "Error",  "Cancel",   "Complete", "Statistic"};
}  // namespace

const char* EventTypeName(EventType type) {
  // A negative value becomes a huge size_t, so the single upper bound check catches it too.
  auto i = static_cast<size_t>(type);
  return i < kNames.size() ? kNames[i] : "?";
}

std::optional<EventType> ParseEventType(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<EventType>(i);
  return std::nullopt;
}

}  // namespace TJ
