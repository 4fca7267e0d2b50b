/*
 * Converts points between world, viewport and screen space and picks the main camera. World points
 * pass through the view and projection matrices to 0..1 viewport units, then through the pixel
 * rectangle to screen pixels. The way back undoes those steps with plain arithmetic instead of
 * inverted matrices, so a change to one direction needs the matching change in the other. The
 * screen size and the list of marked cameras are shared by all cameras.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/GameObject.h"

namespace engine {
namespace {

glm::ivec2 g_screen{720, 1280};

std::vector<Ref<Camera>>& Marked() {
  static std::vector<Ref<Camera>> marked;
  return marked;
}

}  // namespace

Camera::Camera() { RenderList<Camera>::Add(this, renderSlot_); }
Camera::~Camera() { RenderList<Camera>::Remove(renderSlot_); }

// Dead references are dropped first, which lets the loop dereference without a null check. Among
// the rest the earliest marked wins, and a disabled one gives way to the next.
Camera* Camera::Main() {
  auto& marked = Marked();
  std::erase_if(marked, [](const Ref<Camera>& r) { return !r; });
  for (const Ref<Camera>& r : marked) {
    Camera* c = r.Get();
    if (c->IsActiveAndEnabled()) return c;
  }
  return nullptr;
}

// Marking a camera again changes nothing: it keeps its first place in the order Main searches.
void Camera::SetMain() {
  for (const Ref<Camera>& r : Marked()) {
    if (r == this) return;
  }
  Marked().emplace_back(this);
}

void Camera::OnDestroy() {
  std::erase_if(Marked(), [this](const Ref<Camera>& r) { return r == this; });
}

// A 0 x 0 size becomes 1 x 1, so the full-screen rectangle never has zero area.
void Camera::SetScreenSize(int width, int height) { g_screen = {std::max(width, 1), std::max(height, 1)}; }
glm::ivec2 Camera::ScreenSize() { return g_screen; }

// Width and height are cut to what remains beyond the corner: with x 0.75 and width 0.5 on a
// 720-pixel-wide screen, the rectangle starts at 540 and is 180 wide.
glm::vec4 Camera::PixelRect() const {
  const glm::vec4 v = glm::clamp(viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
  const float w = static_cast<float>(g_screen.x), h = static_cast<float>(g_screen.y);
  return {v.x * w, v.y * h, std::min(v.z, 1.0f - v.x) * w, std::min(v.w, 1.0f - v.y) * h};
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().z)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().w)); }

float Camera::Aspect() const {
  const glm::vec4 r = PixelRect();
  return r.w > 0 && r.z > 0 ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Camera space with z flipped: the camera's +z (forward) becomes GL's -z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::mat4_cast(glm::conjugate(t.Rotation())) *
         glm::translate(glm::mat4(1.0f), -t.Position());
}

namespace {
struct Clip {
  float nearPlane, farPlane;
};
Clip ClipPlanes(const Camera& c) {
  float n = std::max(c.nearClipPlane, 1e-4f);
  float f = std::max(c.farClipPlane, n + 1e-3f);
  return {n, f};
}
// Half the view's height at distance 1. The clamp stops short of 180 degrees, where the tangent of
// the half angle blows up.
float HalfFovTan(const Camera& c) {
  return std::tan(std::clamp(c.fieldOfView, 1e-3f, 179.0f) * 0.5f * math::kDeg2Rad);
}
}  // namespace

glm::mat4 Camera::ProjectionMatrix() const {
  const Clip clip = ClipPlanes(*this);
  const float aspect = Aspect();
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, clip.nearPlane, clip.farPlane);
  }
  return glm::perspective(2.0f * std::atan(HalfFovTan(*this)), aspect, clip.nearPlane, clip.farPlane);
}

// The returned z is the eye-space z negated, so it is positive in front of the camera. Behind a
// perspective camera w is negative and x and y come out mirrored, so check z before using them.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * eye;
  float w = clip.w;
  // Keeps the division finite for a point level with a perspective camera, without changing the
  // sign of w.
  if (std::abs(w) < 1e-20f) w = w < 0 ? -1e-20f : 1e-20f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f, z = viewport.z;
  const float aspect = Aspect();
  glm::vec3 eye;
  if (orthographic) {
    eye = {x * orthographicSize * aspect, y * orthographicSize, z};
  } else {
    // The view widens with distance: at 90 degrees t is 1, so with aspect 1 the viewport point (1,
    // 0.5) at z 10 lies 10 to the right and 0 up. At z 0 every point falls on the camera itself.
    const float t = HalfFovTan(*this);
    eye = {x * t * aspect * z, y * t * z, z};
  }
  // `eye` is in the camera's own axes (x right, y up, z forward).
  const Transform& tr = GetTransform();
  return tr.Position() + tr.Rotation() * eye;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec4 r = PixelRect();
  return {r.z > 0 ? (screen.x - r.x) / r.z : 0.0f, r.w > 0 ? (screen.y - r.y) / r.w : 0.0f, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec4 r = PixelRect();
  return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const Clip clip = ClipPlanes(*this);
  const glm::vec3 v = ScreenToViewportPoint(glm::vec3(screen, 0.0f));
  // Joining two depths at one viewport spot serves both projections: rays run parallel when
  // orthographic and spread out in perspective.
  const glm::vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, clip.nearPlane});
  const glm::vec3 farPoint = ViewportToWorldPoint({v.x, v.y, clip.farPlane});
  return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

bool ScreenPointToLocalPointInRectangle(const glm::mat4& m, const glm::vec2& screen, const Camera* camera,
                                        glm::vec2& localPoint) {
  // A screen-space canvas lies in the plane z = 0 with world units equal to pixels.
  const Ray ray =
      camera ? camera->ScreenPointToRay(screen) : Ray{glm::vec3(screen, 0.0f), glm::vec3(0, 0, 1)};
  const glm::vec3 origin(m[3]);
  const glm::vec3 ax(m[0]), ay(m[1]);
  const glm::vec3 normal = glm::cross(ax, ay);
  // The test below is scaled by the normal's length, so the rectangle's size does not matter. Its
  // negated form also rejects a zero normal (a flattened rectangle) and NaN.
  const float denom = glm::dot(normal, ray.direction);
  // Nearly edge-on (within about a micro-radian) counts as parallel.
  if (!(std::abs(denom) > 1e-6f * glm::length(normal))) return false;
  const float t = glm::dot(normal, origin - ray.origin) / denom;
  if (camera && t < 0) return false;  // the plane is behind the camera
  const glm::vec3 d = ray.GetPoint(t) - origin;
  // Solve d = ax * u + ay * v in the plane; the rectangle's axes need not be unit or square.
  const float a = glm::dot(ax, ax), b = glm::dot(ax, ay), c = glm::dot(ay, ay);
  // Cramer's rule on the dot products: with ax = (2, 0, 0), ay = (0, 1, 0) and d = (4, 3, 0), det
  // is 4 and the point is (8 / 4, 12 / 4) = (2, 3).
  const float det = a * c - b * b;
  if (std::abs(det) < 1e-30f) return false;
  const float du = glm::dot(ax, d), dv = glm::dot(ay, d);
  localPoint = {(c * du - b * dv) / det, (a * dv - b * du) / det};
  return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

bool ScreenPointToLocalPointInRectangle(const Transform& rect, const glm::vec2& screen, const Camera* camera,
                                        glm::vec2& localPoint) {
  return ScreenPointToLocalPointInRectangle(rect.LocalToWorldMatrix(), screen, camera, localPoint);
}

}  // namespace engine
