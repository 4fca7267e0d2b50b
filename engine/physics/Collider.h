// Trigger colliders: a sphere or a box on a game object, sized in the object's local
// units and carried by its transform (position, rotation and lossy scale). An enabled
// collider on an active object takes part in its scene's PhysicsWorld; every behaviour
// on its object hears OnTriggerEnter / Stay / Exit for contacts that involve a trigger.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/object/Component.h"

namespace engine {

class PhysicsWorld;

enum class ColliderShape : uint8_t { Sphere, Box };

// A collider's shape in world space, as the world tests it.
struct WorldShape {
  ColliderShape kind = ColliderShape::Sphere;
  glm::vec3 center{0.0f};
  float radius = 0.0f;          // sphere
  glm::vec3 halfExtents{0.0f};  // box, along `axes`
  glm::mat3 axes{1.0f};         // box orientation, unit columns
  glm::vec3 aabbMin{0.0f};
  glm::vec3 aabbMax{0.0f};
};

class Collider;

// A collider setting that reads like the plain value it holds. Assigning it tells the
// collider's world, which keeps what its step needs in arrays of its own and so need not
// visit thousands of colliders every step to learn that nothing changed.
template <class T>
class ColliderSetting {
 public:
  ColliderSetting(Collider* owner, const T& value) : owner_(owner), value_(value) {}
  ColliderSetting(const ColliderSetting&) = delete;
  ColliderSetting& operator=(const ColliderSetting& other) { return *this = other.value_; }
  ColliderSetting& operator=(const T& value);
  operator const T&() const { return value_; }
  const T& Get() const { return value_; }

 private:
  Collider* owner_;
  T value_;
};

class Collider : public Behaviour {
  ColliderShape shape_;
  // While registered: its world and its slot there, side by side for the contact code that
  // reads them of the other collider of every contact.
  PhysicsWorld* world_ = nullptr;
  uint32_t proxy_ = 0;

 public:
  ColliderSetting<glm::vec3> center{this, glm::vec3(0.0f)};  // in the object's local space
  ColliderSetting<bool> isTrigger{this, false};

  ColliderShape Shape() const { return shape_; }
  // The shape as placed by the transform right now.
  WorldShape ComputeWorldShape() const;
  // Whether the two shapes overlap as placed right now (touching counts), whatever their state.
  bool Overlaps(const Collider& other) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(ColliderShape shape) : shape_(shape) {}

 private:
  friend class PhysicsWorld;
  friend class ColliderSlots;  // places it
  friend class PairFinder;     // asks it which pairs it ignores
  template <class T>
  friend class ColliderSetting;
  struct IgnoreLink {
    int64_t id;
    Ref<Collider> other;
  };
  bool Ignores(int64_t otherId) const;
  void ComputeWorldShape(const glm::mat4& localToWorld, WorldShape& out) const;
  void SettingChanged();

  std::vector<IgnoreLink> ignored_;
};

template <class T>
ColliderSetting<T>& ColliderSetting<T>::operator=(const T& value) {
  value_ = value;
  owner_->SettingChanged();
  return *this;
}

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  explicit SphereCollider(float r, bool trigger = false) : Collider(ColliderShape::Sphere), radius(this, r) {
    isTrigger = trigger;
  }
  ColliderSetting<float> radius{this, 0.5f};  // scaled by the largest axis of the lossy scale
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  explicit BoxCollider(const glm::vec3& s, bool trigger = false)
      : Collider(ColliderShape::Box), size(this, s) {
    isTrigger = trigger;
  }
  ColliderSetting<glm::vec3> size{
      this, glm::vec3(1.0f)};  // full edge lengths, scaled per axis and turned with the transform
};

// Overlap tests on world shapes; touching counts as overlapping.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// Squared distances from a point to another point and to a box shape (0 inside), as the
// overlap tests compute them.
// Inline: the world runs them for every plain collider near a trigger.
inline float SphereDistance2(const glm::vec3& p, const glm::vec3& center) {
  const glm::vec3 d = p - center;
  return glm::dot(d, d);
}
inline float BoxDistance2(const glm::vec3& p, const WorldShape& box) {
  const glm::vec3 d = p - box.center;
  float dist2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float along = glm::dot(d, box.axes[i]);
    const float excess = std::abs(along) - box.halfExtents[i];
    if (excess > 0) dist2 += excess * excess;
  }
  return dist2;
}

}  // namespace engine
