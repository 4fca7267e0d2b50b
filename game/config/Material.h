// A colour material as the configuration tables hold it: the renderer gives it its look.
// Shared by reference, so editing one (the developer panel, the "update materials"
// action) recolours everything drawn with it.
#pragma once

#include <glm/vec4.hpp>

struct Material {
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};
