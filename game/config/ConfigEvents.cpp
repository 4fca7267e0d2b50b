// Announcements of the configuration records, forwarded to whatever sink is installed.
#include "config/ConfigEvents.h"

#include <utility>

namespace ConfigEvents {

namespace {
IntSink& IntTarget() {
  static IntSink sink;
  return sink;
}
LongSink& LongTarget() {
  static LongSink sink;
  return sink;
}
}  // namespace

void SetSinks(IntSink intSink, LongSink longSink) {
  IntTarget() = std::move(intSink);
  LongTarget() = std::move(longSink);
}

void DispatchInt(int eventId, int32_t value) {
  if (IntTarget()) IntTarget()(eventId, value);
}

void DispatchLong(int eventId, int64_t value) {
  if (LongTarget()) LongTarget()(eventId, value);
}

}  // namespace ConfigEvents
