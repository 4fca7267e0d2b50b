// A camera on a game object: perspective (vertical field of view) or orthographic
// (half-height `orthographicSize`). Screen points are pixels with the origin at the
// bottom left, z the distance in front of the camera, as the game's code expects.
// The camera looks along its transform's +z with +y up and its +x to the right of the
// screen (the engine's left-handed layout), so the view matrix mirrors z: meshes drawn
// through it turn their winding around.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/render/RenderList.h"

namespace engine {

class Transform;

// A half-line in world space; `direction` is of unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  // The camera tagged main (the first enabled one marked with SetMain), or null.
  static Camera* Main();
  void SetMain();

  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees
  float orthographicSize = 5.0f;  // half of the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};
  bool clearColor = true;
  int depth = 0;               // draw order: lower first
  uint32_t cullingMask = ~0u;  // bit per layer
  glm::vec4 viewportRect{0, 0, 1, 1};

  // Size in pixels of what the camera renders to; the app sets it from the window.
  static void SetScreenSize(int width, int height);
  static glm::ivec2 ScreenSize();
  float Aspect() const;
  // The part of the screen this camera draws to, in pixels: x, y (bottom left), width, height.
  glm::vec4 PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;

  glm::mat4 ViewMatrix() const;        // world -> camera space, camera looking down -z (GL style)
  glm::mat4 ProjectionMatrix() const;  // GL clip space

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;   // z: distance in front
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;  // 0..1
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void OnDestroy() override;

 private:
  friend class RenderList<Camera>;
  int32_t renderSlot_ = -1;
};

// Where a screen point meets the plane of a rectangle (its local z = 0), in the rectangle's
// local units. `camera` is the canvas camera, or null for a canvas drawn over the screen
// in pixel units (world = screen pixels). False when the view runs parallel to the plane.
bool ScreenPointToLocalPointInRectangle(const glm::mat4& rectLocalToWorld, const glm::vec2& screen,
                                        const Camera* camera, glm::vec2& localPoint);
bool ScreenPointToLocalPointInRectangle(const Transform& rect, const glm::vec2& screen, const Camera* camera,
                                        glm::vec2& localPoint);

}  // namespace engine
