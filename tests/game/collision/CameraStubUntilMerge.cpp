// Temporary: stands in for the engine camera until it lands (orthographic only).
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {
Camera* g_main = nullptr;
glm::ivec2 g_screen{720, 1280};
}  // namespace
Camera* Camera::Main() { return g_main; }
void Camera::SetMain() { g_main = this; }
void Camera::SetScreenSize(int w, int h) { g_screen = {w, h}; }
glm::ivec2 Camera::ScreenSize() { return g_screen; }
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& w) const {
  glm::vec3 p = w - GetTransform().Position();
  float ppu = g_screen.y / (2 * orthographicSize);
  return {g_screen.x / 2.0f + p.x * ppu, g_screen.y / 2.0f + p.y * ppu, p.z};
}
}  // namespace engine
