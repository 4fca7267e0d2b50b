// Where the configuration and progress records announce their changes (skin, colour,
// gold, level, unlocks). The game shell points these at the event bus at start-up;
// until then, and in tests that set no sink, the announcements go nowhere.
#pragma once

#include <cstdint>
#include <functional>

namespace ConfigEvents {

using IntSink = std::function<void(int eventId, int32_t value)>;
using LongSink = std::function<void(int eventId, int64_t value)>;

// Installs the receivers; an empty function drops that kind of announcement.
void SetSinks(IntSink intSink, LongSink longSink);
void DispatchInt(int eventId, int32_t value);
void DispatchLong(int eventId, int64_t value);

}  // namespace ConfigEvents
