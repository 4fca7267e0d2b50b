// Drives one bot's radar marker: after every frame it projects the bot through the radar
// camera onto the canvas and, when the bot is off screen, pins the marker 40 units inside
// the nearest edge with its arrow towards the centre; on screen the marker is hidden.
#pragma once

#include <glm/vec2.hpp>

#include "engine/object/Object.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine
class SkiffBase;
class UIRadar;

class SkiffRadar {
 public:
  static constexpr float kEdgeMargin = 40.0f;

  explicit SkiffRadar(SkiffBase* host);
  ~SkiffRadar();
  SkiffRadar(const SkiffRadar&) = delete;
  SkiffRadar& operator=(const SkiffRadar&) = delete;

  engine::Ref<engine::Camera> UICmaera;
  engine::Ref<engine::Camera> MainCam;
  engine::Ref<SkiffBase> worldTarget;
  engine::Ref<UIRadar> uiRadar;
  engine::Ref<engine::RectTransform> canvasRect;
  glm::vec2 rectCenter{0.0f};
  glm::vec2 v{0.0f};  // the bot's last screen point
  float a = 0.0f;     // the arrow's last angle

  void OnUpdate();
  void Close();

  // Where the marker goes for canvas point `p` (origin at the centre, half size
  // `center`): false when the point is on screen; otherwise `p` is pinned to the edge.
  static bool PlaceOffScreen(glm::vec2& p, const glm::vec2& center);
  // Degrees of roll that turn screen-up towards -p.
  static float ArrowAngle(const glm::vec2& p);
};
