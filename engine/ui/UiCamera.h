// Where the UI meets a camera: world to screen, and the pose of a screen-space-camera
// canvas. A null camera stands for a screen-space overlay, whose world units are screen
// pixels. Screen points onto rectangles go through ScreenPointToLocalPointInRectangle
// (engine/render/Camera.h).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;

struct UiCanvasPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float worldUnitsPerPixel = 1.0f;
};

class UiCamera {
 public:
  static glm::vec2 WorldToScreen(const Camera* camera, glm::vec3 world);
  // Where a canvas `planeDistance` in front of the camera sits so that it fills the view.
  static UiCanvasPose CanvasPose(const Camera* camera, float planeDistance, glm::vec2 screenSize);
};

}  // namespace engine
