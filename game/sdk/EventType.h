// The kinds of answer the native SDK sends back; callback messages carry the member name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace TJ {

enum class EventType : int32_t {
  Click = 0,
  Close = 1,
  Expose = 2,
  NoAds = 3,
  Reward = 4,
  NoReward = 5,
  Success = 6,
  Failure = 7,
  Error = 8,
  Cancel = 9,
  Complete = 10,
  Statistic = 11,
};

const char* EventTypeName(EventType type);
// The member named exactly `name` (case-sensitive); nothing for any other text.
std::optional<EventType> ParseEventType(std::string_view name);

}  // namespace TJ
