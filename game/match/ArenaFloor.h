// The arena floor at the arena's radius: the floor's disc lies in its local y-z plane (its
// x axis is the ground's up), so the radius scales those two axes and leaves x alone.
#pragma once

#include "engine/object/Transform.h"

inline void ScaleFloorToRadius(engine::Transform& floor, float radius) {
  floor.SetLocalScale(glm::vec3(1.0f, radius, radius));
}
