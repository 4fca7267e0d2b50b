#include "engine/ui/UiCamera.h"

namespace engine {

UiRay UiCamera::ScreenRay(const Camera* /*camera*/, glm::vec2 screenPoint) {
  return UiRay{glm::vec3(screenPoint, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
}

glm::vec2 UiCamera::WorldToScreen(const Camera* /*camera*/, glm::vec3 world) { return glm::vec2(world); }

UiCanvasPose UiCamera::CanvasPose(const Camera* /*camera*/, float /*planeDistance*/, glm::vec2 screenSize) {
  UiCanvasPose pose;
  pose.position = glm::vec3(screenSize * 0.5f, 0.0f);
  return pose;
}

}  // namespace engine
