/*
 * Maps world points to the screen and places a canvas across a camera's view, with a null camera
 * meaning that world units are already pixels.
 */
#include "engine/ui/UiCamera.h"

#include <glm/geometric.hpp>

#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

glm::vec2 UiCamera::WorldToScreen(const Camera* camera, glm::vec3 world) {
  return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(world);
}

UiCanvasPose UiCamera::CanvasPose(const Camera* camera, float planeDistance, glm::vec2 screenSize) {
  UiCanvasPose pose;
  if (!camera) {
    // A 1920x1080 overlay is centred at (960, 540), with no rotation and a scale of 1.
    pose.position = glm::vec3(screenSize * 0.5f, 0.0f);
    return pose;
  }
  // The canvas covers the camera's view at the plane distance, facing it.
  glm::vec3 low = camera->ScreenToWorldPoint(glm::vec3(screenSize.x * 0.5f, 0.0f, planeDistance));
  glm::vec3 high = camera->ScreenToWorldPoint(glm::vec3(screenSize.x * 0.5f, screenSize.y, planeDistance));
  pose.position = (low + high) * 0.5f;
  pose.rotation = camera->GetTransform().Rotation();
  // A view 10 units high over 1000 pixels gives 0.01; a zero height falls back to 1 instead of
  // dividing by zero.
  pose.worldUnitsPerPixel = screenSize.y > 0.0f ? glm::distance(low, high) / screenSize.y : 1.0f;
  return pose;
}

}  // namespace engine
