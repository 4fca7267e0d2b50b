/*
 * Turns a collider's local settings and its transform's matrix into a world-space shape, and tests
 * two such shapes for overlap. ShapesOverlap rejects by bounds first, then picks the sphere or box
 * test by kind. The lifecycle methods tie a collider to its scene's PhysicsWorld, whose pointer is
 * null while it is unregistered.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The column lengths of `m` serve as the scale per axis. A sphere leaves `halfExtents` and `axes`
// as they were in `out`, so readers must check `kind` first.
void Collider::ComputeWorldShape(const glm::mat4& m, WorldShape& out) const {
  out.kind = shape_;
  out.center = glm::vec3(m * glm::vec4(center.Get(), 1.0f));
  const glm::vec3 col[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
  if (shape_ == ColliderShape::Sphere) {
    // Comparing squared lengths leaves a single square root: columns of length 1, 2 and 3 with
    // radius 0.5 give 1.5.
    const float len2 =
        std::max({glm::dot(col[0], col[0]), glm::dot(col[1], col[1]), glm::dot(col[2], col[2])});
    const float r = std::abs(static_cast<const SphereCollider*>(this)->radius.Get()) * std::sqrt(len2);
    out.radius = r;
    out.aabbMin = out.center - glm::vec3(r);
    out.aabbMax = out.center + glm::vec3(r);
    return;
  }
  const glm::vec3 half = glm::abs(static_cast<const BoxCollider*>(this)->size.Get()) * 0.5f;
  glm::vec3 extent{0.0f};
  for (int i = 0; i < 3; ++i) {
    const float len = glm::length(col[i]);
    // An axis scaled to nothing has no direction, so a unit axis stands in and the division by
    // zero is avoided.
    const glm::vec3 axis = len > 1e-12f ? col[i] / len : glm::vec3(i == 0, i == 1, i == 2);
    out.axes[i] = axis;
    out.halfExtents[i] = half[i] * len;
    // A unit half extent on each axis, turned 45 degrees about y, reaches 0.707 + 0.707 = 1.414
    // along x.
    extent += glm::abs(axis) * out.halfExtents[i];
  }
  out.radius = glm::length(out.halfExtents);
  out.aabbMin = out.center - extent;
  out.aabbMax = out.center + extent;
}

WorldShape Collider::ComputeWorldShape() const {
  WorldShape s;
  ComputeWorldShape(GetTransform().LocalToWorldMatrix(), s);
  return s;
}

bool Collider::Overlaps(const Collider& other) const {
  return ShapesOverlap(ComputeWorldShape(), other.ComputeWorldShape());
}

bool Collider::Ignores(int64_t otherId) const {
  for (const IgnoreLink& l : ignored_) {
    if (l.id == otherId) return true;
  }
  return false;
}

void Collider::SettingChanged() {
  // Nothing is lost while unregistered: registering reads all settings afresh.
  if (world_) world_->SettingsChanged(*this);
}

void Collider::OnEnable() { GetScene().Physics().Register(*this); }

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Collider::OnDestroy() {
  // Unregister clears `world_`, so this is skipped if OnDisable already ran.
  if (world_) world_->Unregister(*this);
  // Partners forget this collider so their lists do not grow with the dead.
  const int64_t id = GetInstanceID();
  for (IgnoreLink& l : ignored_) {
    if (Collider* o = l.other.Get())
      std::erase_if(o->ignored_, [id](const IgnoreLink& x) { return x.id == id; });
  }
  ignored_.clear();
}

namespace {

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
  const float r = a.radius + b.radius;
  return SphereDistance2(a.center, b.center) <= r * r;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
  return BoxDistance2(s.center, box) <= s.radius * s.radius;
}

// Separating axis test over the 15 candidate axes of two oriented boxes.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
  constexpr float kParallel = 1e-6f;
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // Parallel edges give a cross product near zero, where rounding could fake a gap; the small
      // addition tips such cases towards overlap.
      ar[i][j] = std::abs(r[i][j]) + kParallel;
    }
  }
  const glm::vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
    float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(tj) > ra + eb[j]) return false;
  }
  // The nine edge cross products stay unnormalised, since both sides of the comparison scale by
  // the same length.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(tl) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

// PhysicsWorld's SphereMeets and TestBucket repeat this arithmetic, so a change here must be
// matched there.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  for (int i = 0; i < 3; ++i) {
    if (a.aabbMax[i] < b.aabbMin[i] || b.aabbMax[i] < a.aabbMin[i]) return false;
  }
  const bool sa = a.kind == ColliderShape::Sphere, sb = b.kind == ColliderShape::Sphere;
  if (sa && sb) return SphereSphere(a, b);
  if (sa) return SphereBox(a, b);
  if (sb) return SphereBox(b, a);
  return BoxBox(a, b);
}

}  // namespace engine
