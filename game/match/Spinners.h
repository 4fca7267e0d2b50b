// Two small spinners for scene decoration: RotaSelf turns about its own axes, Rotate
// turns about the world vertical at 100 degrees per second.
#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"

class RotaSelf : public engine::Behaviour {
 public:
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float speed = 360.0f;  // degrees per second per unit of direction

  void Update() override;
};

class Rotate : public engine::Behaviour {
 public:
  glm::vec3 angle{0.0f};

  void Start() override;
  void Update() override;
};
