// Bounds shared by the trigger world's pieces: how far out a shape still takes part, and how
// far a root sphere's radius from its kept scale may stray from the one of its matrix.
#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

inline constexpr float kCoordLimit = 1.0e9f;
// Rotation columns of unit length within rounding, and then some.
inline constexpr float kRadiusSlack = 1e-4f;

// Within the limit, which also rules out NaN and infinity (their comparisons fail).
inline bool Finite(const WorldShape& s) {
  const glm::vec3 lo = s.aabbMin, hi = s.aabbMax;
  return lo.x >= -kCoordLimit && lo.y >= -kCoordLimit && lo.z >= -kCoordLimit && hi.x <= kCoordLimit &&
         hi.y <= kCoordLimit && hi.z <= kCoordLimit;
}

}  // namespace engine::physics
