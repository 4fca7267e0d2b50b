// Position, rotation and scale of a game object and its place in the hierarchy.
// World values are cached and recomputed lazily: a change marks the subtree dirty,
// and a dirty parent implies dirty children, so marking stops at the first dirty node.
// Angles are degrees; yaw 0 faces +z and yaw 90 faces +x. Every change of the local pose
// (or of the parent) is also pushed to the physics world holding this object's colliders.
// A transform may take its local pose from a PoseFeed: a mover's own arrays, copied in only
// when something reads the transform.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Prefetch.h"
#include "engine/object/Component.h"
#include "engine/physics/PhysicsLink.h"

namespace engine {

class PhysicsWorld;

enum class Space { Self, World };

// Local poses that a mover keeps in arrays of its own (thousands stepped at a time) instead
// of writing every transform every step. Advance() after a step puts every fed transform
// behind; the transform copies its pose in on its next read, and a pose written into it
// from outside is handed back to the feed at once. The feed also learns where the
// transform's colliders sit in the physics world, so it can move them without the transform.
// A feed must be detached from its transforms (SetPoseFeed(nullptr, 0)) before it goes.
class PoseFeed {
 public:
  virtual ~PoseFeed() = default;
  uint32_t Version() const { return version_; }

 protected:
  // Every fed pose may have changed.
  void Advance() { ++version_; }

 private:
  friend class Transform;
  virtual void ReadPose(uint32_t index, glm::vec3& position, glm::quat& rotation) const = 0;
  // The position ReadPose gives, for a feed that can read it alone for less.
  virtual void ReadPosition(uint32_t index, glm::vec3& position) const {
    glm::quat rotation;
    ReadPose(index, position, rotation);
  }
  virtual void PoseWritten(uint32_t index, const glm::vec3& position, const glm::quat& rotation) = 0;
  // The transform's colliders are now those `link` names in `world` (null: it has none there).
  virtual void PhysicsLinked(uint32_t index, PhysicsWorld* world, PhysicsLink link) = 0;
  uint32_t version_ = 1;
};

class Transform;

// What a per-step mover reads and writes of a transform (local pose, scale, parent, physics
// link, flags), as one cache line: the slab allocator places a plain transform so that this
// starts a line (checked in Transform.cpp). A base of Transform rather than a member, so that
// it sits right after Component's fields and its names read as the transform's own.
// Guarded by bench_transforms and bench_match's full load.
struct TransformHotLine {
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};

  Transform* parent_ = nullptr;

  // While colliders on this object are registered: their world and the first one's slot
  // there (the world links the rest).
  PhysicsWorld* poseWorld_ = nullptr;
  uint32_t poseSlot_ = 0;

  mutable bool dirty_ = true;
  bool hasChangeHook_ = false;
  bool underFeed_ = false;  // this transform or an ancestor has a feed
};
static_assert(sizeof(TransformHotLine) <= 64);
static_assert(offsetof(TransformHotLine, localScale_) == 28 && offsetof(TransformHotLine, parent_) == 40);

class Transform : public Component, private TransformHotLine {
 public:
  Transform() = default;
  ~Transform() override;

  // Plain transforms come from slabs of their own, so that code placing thousands of them a
  // step walks a few megabytes of transforms rather than pages spread over the whole heap.
  // Other sizes (derived transforms) use the ordinary heap, and so does every transform in
  // AddressSanitizer builds, where reading a destroyed transform is then reported.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  // Local pose, relative to the parent.
  const glm::vec3& LocalPosition() const {
    Fresh();
    return localPosition_;
  }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& LocalRotation() const {
    Fresh();
    return localRotation_;
  }
  void SetLocalRotation(const glm::quat& q);
  // The rotation a transform stores for `q`: callers mostly pass rotations that are unit
  // already (composed or read from another transform), which keep their value.
  static glm::quat UnitRotation(const glm::quat& q) {
    const float len2 = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (std::fabs(len2 - 1.0f) <= 1e-6f) return q;
    return glm::normalize(q);
  }
  // Both at once, marking the subtree dirty once: for code that places many objects a step.
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // The same for a rotation already as stored (UnitRotation applied), as a mover that keeps
  // its poses in its own arrays has it.
  void SetLocalPose(const glm::vec3& p, const glm::quat& storedRotation) {
    Fresh();
    localPosition_ = p;
    localRotation_ = storedRotation;
    MarkDirty();
    Wrote();
  }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World pose.
  glm::vec3 Position() const;
  // The same value, without bringing a root that has a feed up to date with it: for code
  // that reads once a step one of many such transforms (a bullet aiming at an escort).
  glm::vec3 PeekPosition() const {
    if (fedBy_ == this && !parent_ && feedVersion_ != feed_->version_) {
      glm::vec3 p;
      feed_->ReadPosition(feedIndex_, p);
      return p;
    }
    return Position();
  }
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LossyScale() const;
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  void SetForward(const glm::vec3& direction);

  const glm::mat4& LocalToWorldMatrix() const {
    Fresh();
    if (dirty_) UpdateWorld();
    return world_;
  }
  glm::mat4 WorldToLocalMatrix() const;

  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // Keeps the world pose when `worldPositionStays`, otherwise keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  Transform* Root();

  // Takes the local pose from entry `index` of `feed` from now on; null gives the transform
  // its own pose again, the one it last had from the feed.
  void SetPoseFeed(PoseFeed* feed, uint32_t index);
  PoseFeed* GetPoseFeed() const { return feed_; }

  // Asks for memory ahead of a walk over many transforms, bringing nothing up to date with a
  // feed: the hot line alone (what a mover touches), or every line of a plain transform
  // (what a world read, through a feed or the world matrix, touches as well).
  void PrefetchHotLine() const { Prefetch(static_cast<const TransformHotLine*>(this)); }
  void PrefetchWhole() const { Prefetch(this, kLinesSpanned); }

 protected:
  // Called when the world pose of this transform may have changed, for subclasses that ask
  // for it with ListenForChanges() in their constructor: marking the many plain transforms
  // dirty then makes no virtual call.
  virtual void OnTransformChanged() {}
  // Called, for the same subclasses, when this transform's parent, its place among its
  // siblings, its children or its object's activity changed.
  virtual void OnHierarchyChanged() {}
  void ListenForChanges() { hasChangeHook_ = true; }
  void MarkDirty();

 private:
  void HierarchyChanged() {
    if (hasChangeHook_) OnHierarchyChanged();
  }
  friend class GameObject;
  friend class Scene;
  friend class PhysicsWorld;
  // The slabs' checks on where the hot line lies, and the lines a plain transform spans as
  // they place it.
  struct Layout;
  static constexpr int kLinesSpanned = 4;
  void UpdateWorld() const;  // only while dirty_: the callers test the flag inline

  // Brings this transform and its ancestors up to date with their feeds before a read or a
  // write; a plain transform pays one test of a flag on its hot line.
  void Fresh() const {
    if (underFeed_) SyncFeeds();
  }
  void SyncFeeds() const;
  void Pull();
  // The local pose changed from outside the feed: hand it back. A transform with a feed is
  // under one, so a plain transform answers from its hot line without reading feed_.
  void Wrote() {
    if (underFeed_ && feed_) feed_->PoseWritten(feedIndex_, localPosition_, localRotation_);
  }
  // Recomputes fedBy_ over this subtree after a change of parent or of feed.
  void RelinkFeeds();
  // Called by the physics world when this transform's link there changed.
  void PhysicsLinkChanged();

  std::vector<Transform*> children_;

  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};

  PoseFeed* feed_ = nullptr;
  const Transform* fedBy_ = nullptr;  // the nearest of this and its ancestors with a feed
  uint32_t feedIndex_ = 0;
  uint32_t feedVersion_ = 0;  // the feed's version last copied in
};

}  // namespace engine
