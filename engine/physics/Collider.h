// Trigger colliders: a sphere or a box on a game object, sized in the object's local
// units and carried by its transform (position, rotation and lossy scale). An enabled
// collider on an active object takes part in its scene's PhysicsWorld; every behaviour
// on its object hears OnTriggerEnter / Stay / Exit for contacts that involve a trigger.
#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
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

// Aligned so that what the world reads each step (center, trigger flag, ignore list and
// the subclass's size) lies in the second cache line of the object.
class alignas(64) Collider : public Behaviour {
  // First, so that what follows starts the second cache line.
  ColliderShape shape_;
  PhysicsWorld* world_ = nullptr;  // set while registered

 public:
  glm::vec3 center{0.0f};  // in the object's local space
  bool isTrigger = false;

  ColliderShape Shape() const { return shape_; }
  // The shape as placed by the transform right now.
  WorldShape ComputeWorldShape() const;
  // Whether the two shapes overlap as placed right now (touching counts), whatever their state.
  bool Overlaps(const Collider& other) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(ColliderShape shape) : shape_(shape) { SetLoopCalls(0); }

 private:
  friend class PhysicsWorld;
  struct IgnoreLink {
    int64_t id;
    Ref<Collider> other;
  };
  bool Ignores(int64_t otherId) const;
  void ComputeWorldShape(const glm::mat4& localToWorld, WorldShape& out) const;

  uint32_t proxy_ = 0;
  std::vector<IgnoreLink> ignored_;
  // Which of the object's components are behaviours, as of a version of its component
  // list, so delivering a contact neither casts nor visits every component every step.
  // Kept apart: only colliders in contact need it.
  struct Listeners {
    uint64_t version = ~uint64_t{0};
    std::vector<uint8_t> behaviour;
  };
  std::unique_ptr<Listeners> listeners_;
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  explicit SphereCollider(float r, bool trigger = false) : Collider(ColliderShape::Sphere), radius(r) {
    isTrigger = trigger;
  }
  float radius = 0.5f;  // scaled by the largest axis of the lossy scale
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  explicit BoxCollider(const glm::vec3& s, bool trigger = false) : Collider(ColliderShape::Box), size(s) {
    isTrigger = trigger;
  }
  glm::vec3 size{1.0f};  // full edge lengths, scaled per axis and turned with the transform
};

// Overlap tests on world shapes; touching counts as overlapping.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace engine
