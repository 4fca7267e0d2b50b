// What contact code keeps with a registered collider (see PhysicsWorld::ContactTag): a handle
// to an object and the type it was kept as, so that it reads empty once that object is gone.
#pragma once

#include <typeinfo>

#include "engine/object/Object.h"

namespace engine::physics {

struct TagValue {
  ObjectHandle object;
  const std::type_info* type = nullptr;
};

}  // namespace engine::physics
