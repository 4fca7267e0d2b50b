// Small shared tools: waits bound to a component, count-down text, random arena points,
// the steering turn factor and the bots' name generator. Randomness comes from the run's
// generator (engine::Random), so a seeded run repeats.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/object/Component.h"

class MonoToolEx {
 public:
  // Calls `callback` after `delayTime` seconds of game time, unless `component` is disabled,
  // deactivated or destroyed first (then never). Returns 0 when the component cannot run work now.
  static engine::RoutineId Wait(engine::Behaviour& component, float delayTime,
                                std::function<void()> callback);

  // "MM:SS" from whole seconds: 180 -> "03:00", 65 -> "01:05", 600 -> "10:00".
  static std::string ConvertIntToTime(int countTime);

  // A uniform point of the horizontal disc of `radius` around the origin.
  static glm::vec3 RandomXZ(float radius);

  // Keeps x and z of a direction and drops y (and w).
  static glm::mat4 GetYZeroMatrix4x4();

  // Steering input in [-1, 1] that turns heading `playerRotationY` towards `targetRotation`
  // (degrees in [0, 360)): proportional inside a window of turnSpeedFactor * 10 degrees,
  // saturated outside; a tie turns towards decreasing angles.
  static float GetTurnFactorForInput(float playerRotationY, float targetRotation, float turnSpeedFactor);

  // A pronounceable random name; each name uses its own generator seeded from the run's.
  static std::string GenerateSurname();
  static std::string GenerateSurname(uint32_t seed);
};
