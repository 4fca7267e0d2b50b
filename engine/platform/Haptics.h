// Haptic feedback by impact kind. One implementation is current for the run; the
// desktop sets one that rumbles a game controller, tests set a recording one.
#pragma once

#include <memory>
#include <vector>

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

const char* HapticImpactName(HapticImpact impact);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Impact(HapticImpact impact) = 0;

  // The current implementation: NullHaptics until Use is called.
  static Haptics& Current();
  // Makes `haptics` current; null restores NullHaptics.
  static void Use(std::unique_ptr<Haptics> haptics);
};

// No device: pulses go nowhere.
class NullHaptics : public Haptics {
 public:
  void Impact(HapticImpact) override {}
};

// Keeps every pulse, in order.
class RecordingHaptics : public Haptics {
 public:
  void Impact(HapticImpact impact) override { impacts.push_back(impact); }
  std::vector<HapticImpact> impacts;
};

}  // namespace engine
