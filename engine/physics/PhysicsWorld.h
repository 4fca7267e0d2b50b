// The scene's trigger world: after each fixed step it finds overlapping colliders where
// at least one is a trigger and delivers enter (first step of a contact), stay (each
// following step) and exit (when they part) to every behaviour on both objects.
//
// A collider that is disabled or whose object is deactivated ends its contacts at once
// with exits on both sides; one that is destroyed ends them silently on its own side.
// Order is fixed: contacts sorted by the colliders' registration order. Callbacks may
// destroy, deactivate or add colliders; what they end is never delivered afterwards.
//
// Its pieces, each in a file of its own: what it keeps of each collider (ColliderSlots,
// pushed by transforms, objects and colliders as they change), the broadphase grid
// (TriggerGrid), the narrowphase (PairFinder), the contacts from step to step (ContactList),
// the delivery (ContactDelivery) and the pose feeds' links (FeedLinks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/physics/FourLane.h"
#include "engine/physics/PhysicsLink.h"
#include "engine/physics/TagValue.h"

namespace engine {

class Collider;
class Transform;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Runs once after every fixed step's FixedUpdate calls.
  void Step();

  // Stops (or resumes) contacts between two colliders; a current contact ends with exits.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
  // Colliders on objects of these two layers (0..31; others are ignored) never touch;
  // contacts between them end at the next step. Every pair touches by default.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Preferred grid cell edge in world units; 0 (the default) chooses it from the triggers'
  // and colliders' sizes. The grid widens its cells where it would otherwise grow too large.
  void SetCellSize(float size);
  // The cell edge the last step used.
  float CellSize() const;

  // An object that contact code may keep with a registered collider (what it found behind
  // it, say), so that a contact that lasts needs no search. Kept as a handle of type T: it
  // reads null once that object is gone, when read as another type, while the collider is
  // not registered, and again once it registers anew, its trigger setting changes or its
  // object's components change.
  template <class T>
  static T* ContactTag(const Collider& c) {
    const physics::TagValue& tag = TagOf(c);
    if (tag.type != &typeid(T)) return nullptr;
    return static_cast<T*>(ObjectRegistry::Resolve(tag.object));
  }
  template <class T>
  static void SetContactTag(const Collider& c, T* object) {
    SetTag(c, object ? physics::TagValue{static_cast<const Object*>(object)->Handle(), &typeid(T)}
                     : physics::TagValue{});
  }
  static void ClearContactTag(const Collider& c) { SetTag(c, physics::TagValue{}); }

  size_t ColliderCount() const;
  size_t ContactCount() const;
  // Whether the two are in contact as of the last step.
  bool IsTouching(const Collider& a, const Collider& b) const;

  // Moves the colliders `link` names (as a pose feed is given it for a transform) to local
  // position `p`, as setting that transform's position would: for a pose feed, whose
  // transforms are not written each step.
  void MoveLinked(PhysicsLink link, const glm::vec3& p);
  // The same for `count` links at once, link i to (x[i], y[i], z[i]); empty links are skipped.
  void MoveLinked(const PhysicsLink* links, const float* x, const float* y, const float* z, size_t count);

  // Whether this CPU has the step's four-at-a-time paths (SSE2); without them it takes the
  // plain ones, which decide exactly alike.
  static constexpr bool kFourLane = physics::kFourLane;
  // Takes the plain paths even where the four-lane ones exist (off), or not (on, the default):
  // for comparing the two.
  void SetFourLane(bool on);

 private:
  friend class Collider;
  friend class Transform;
  friend class GameObject;
  friend class Scene;
  struct Pieces;

  // Pushed by the transform (its pose or parent changed), the game object (its layer and its
  // components), the collider (registration and a setting) and the scene (destruction).
  void PoseChanged(const Transform& t);
  [[gnu::noinline]] void Reshaped(const Transform& t);  // its scale or parent changed: rare, kept out of line
  void LayerChanged(const Transform& t);
  void ComponentsChanged(const Transform& t);
  void SettingsChanged(const Collider& c);
  void Register(Collider& c);
  void Unregister(Collider& c);
  // Marked for destruction (the collider or its object): it takes no part from now on.
  void Destroying(const Transform& t);
  void Destroying(Collider& c);
  // The link a transform's pose feed keeps for the colliders that start at `slot`.
  PhysicsLink FeedLink(uint32_t slot) const;

  void Link(uint32_t slot, Transform& t);
  void Unlink(uint32_t slot, Transform& t);
  void EndContact(Collider& a, Collider& b);
  static const physics::TagValue& TagOf(const Collider& c);
  static void SetTag(const Collider& c, const physics::TagValue& tag);

  std::unique_ptr<Pieces> pieces_;
};

}  // namespace engine
