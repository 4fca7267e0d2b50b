/*
 * Keeps the one current Haptics object, starting with NullHaptics so that Current has something to
 * return.
 */
#include "engine/platform/Haptics.h"

namespace engine {
namespace {
std::unique_ptr<Haptics>& Slot() {
  static std::unique_ptr<Haptics> current = std::make_unique<NullHaptics>();
  return current;
}
}  // namespace

const char* HapticImpactName(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::Light:
      return "light";
    case HapticImpact::Medium:
      return "medium";
    case HapticImpact::Heavy:
      return "heavy";
  }
  return "unknown";
}

Haptics& Haptics::Current() { return *Slot(); }

void Haptics::Use(std::unique_ptr<Haptics> haptics) {
  // The previous object is destroyed here, so references obtained earlier from Current become
  // invalid.
  Slot() = haptics ? std::move(haptics) : std::make_unique<NullHaptics>();
}

}  // namespace engine
