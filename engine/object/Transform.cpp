#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <mutex>

#include "engine/core/Sanitizers.h"
#include "engine/math/Math.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Transform::~Transform() = default;

namespace {

// Under AddressSanitizer transforms come from the ordinary heap, so that a destroyed one
// being read is reported rather than hidden in a slab.
constexpr bool kSlabs = !kAddressSanitizer;

// Blocks of 256 bytes carved from 256-block slabs (each block starting a cache line), handed
// out last-freed first; a transform starts far enough into its block that its hot line
// starts a line (Transform::Layout). Slabs live as long as the process: a transform may be
// freed during static destruction.
constexpr size_t kBlock = 256;
constexpr size_t kCacheLine = 64;

class TransformSlabs {
 public:
  void* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_) Grow();
    Block* b = free_;
    free_ = b->next;
    return b;
  }
  void Give(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = static_cast<Block*>(block);
    b->next = free_;
    free_ = b;
  }

 private:
  struct Block {
    // Stored in the 16 bytes ahead of where the transform sits, and meaningful only while the
    // block is free.
    Block* next;
  };
  static constexpr size_t kPerSlab = 256;
  static constexpr std::align_val_t kSlabAlign{4096};

  void Grow() {
    char* slab = static_cast<char*>(::operator new(kPerSlab* kBlock, kSlabAlign));
    // Linked in address order, so a burst of new transforms fills the slab front to back.
    for (size_t i = kPerSlab; i-- > 0;) {
      Block* b = reinterpret_cast<Block*>(slab + i * kBlock);
      b->next = free_;
      free_ = b;
    }
  }

  std::mutex mutex_;
  Block* free_ = nullptr;
};

TransformSlabs& Slabs() {
  // Allocated and never deleted, so the mutex and free list still exist for transforms freed
  // during static destruction.
  static TransformSlabs* slabs = new TransformSlabs;
  return *slabs;
}

bool FromSlab(std::size_t size) { return kSlabs && size == sizeof(Transform); }

}  // namespace

struct Transform::Layout {
  // offsetof is only promised for standard-layout types; GCC and clang give it for any
  // class without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t kHotLineAt = offsetof(Transform, localPosition_);
#pragma GCC diagnostic pop
  // Where a transform starts in its block.
  static constexpr size_t kLead = (kCacheLine - kHotLineAt % kCacheLine) % kCacheLine;
  static_assert(kLead + sizeof(Transform) <= kBlock);
  static_assert((kLead + sizeof(Transform) + kCacheLine - 1) / kCacheLine <= kLinesSpanned);
};

void* Transform::operator new(std::size_t size) {
  if (FromSlab(size)) return static_cast<char*>(Slabs().Take()) + Layout::kLead;
  return ::operator new(size);
}

void Transform::operator delete(void* p, std::size_t size) {
  if (FromSlab(size)) {
    Slabs().Give(static_cast<char*>(p) - Layout::kLead);
    return;
  }
  ::operator delete(p);
}

namespace {

glm::quat Unit(const glm::quat& q) { return Transform::UnitRotation(q); }

// parent * local for matrices whose last row is (0, 0, 0, 1), as every pose matrix here is:
// 36 multiplications instead of 64.
glm::mat4 ComposeAffine(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 m;
  for (int c = 0; c < 4; ++c) {
    const glm::vec4& bc = b[c];
    // The w of each column of b is left out: it is 0 for the first three, and the 1 of the last is
    // made good by adding a[3] after the loop.
    m[c] = a[0] * bc.x + a[1] * bc.y + a[2] * bc.z;
  }
  m[3] += a[3];
  return m;
}

// Where world point `p` lies in the frame of the affine matrix `m`.
glm::vec3 InverseAffinePoint(const glm::mat4& m, const glm::vec3& p) {
  return glm::inverse(glm::mat3(m)) * (p - glm::vec3(m[3]));
}

}  // namespace

void Transform::MarkDirty() {
  // Before the early return: the world reads a root's pose without looking at this flag.
  if (poseWorld_) poseWorld_->PoseChanged(*this);
  if (dirty_) return;  // a dirty node's subtree is already dirty
  dirty_ = true;
  if (hasChangeHook_) OnTransformChanged();
  for (Transform* c : children_) c->MarkDirty();
}

// Reached only when underFeed_ is set, so fedBy_ is not null. Going through the parent's Fresh()
// climbs feed by feed to the topmost, which then pulls first.
void Transform::SyncFeeds() const {
  Transform* fed = const_cast<Transform*>(fedBy_);
  if (fed->parent_) fed->parent_->Fresh();  // a feed further up comes first
  if (fed->feedVersion_ != fed->feed_->version_) fed->Pull();
}

void Transform::Pull() {
  // Recorded before the change hooks run, so a hook that reads this transform finds the versions
  // equal and does not pull again.
  feedVersion_ = feed_->version_;
  feed_->ReadPose(feedIndex_, localPosition_, localRotation_);
  // As MarkDirty, without the push to the physics world: the feed moves the colliders itself.
  if (dirty_) return;
  dirty_ = true;
  if (hasChangeHook_) OnTransformChanged();
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetPoseFeed(PoseFeed* feed, uint32_t index) {
  if (feed == feed_ && index == feedIndex_) return;
  Fresh();  // what the old feed gave last is the pose kept
  feed_ = feed;
  feedIndex_ = index;
  if (feed_) {
    // Counts as up to date, so the next read keeps the present pose instead of pulling whatever
    // the feed's entry held before.
    feedVersion_ = feed_->version_;
    feed_->PoseWritten(feedIndex_, localPosition_, localRotation_);  // not linked under it yet
    PhysicsLinkChanged();
  }
  RelinkFeeds();
}

void Transform::PhysicsLinkChanged() {
  if (feed_)
    feed_->PhysicsLinked(feedIndex_, poseWorld_,
                         poseWorld_ ? poseWorld_->FeedLink(poseSlot_) : PhysicsLink{});
}

// Works from the top down, because a node without a feed copies its parent's fedBy_. A child with
// its own feed keeps pointing at itself, which ends the walk there.
void Transform::RelinkFeeds() {
  const Transform* by = feed_ ? this : parent_ ? parent_->fedBy_ : nullptr;
  if (by == fedBy_) return;  // the subtree below is linked as before
  fedBy_ = by;
  underFeed_ = by != nullptr;
  for (Transform* c : children_) c->RelinkFeeds();
}

void Transform::UpdateWorld() const {
  // T * R * S written out: the rotation's columns scaled, the position as the last column.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                  glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
  if (parent_) {
    // This call must come before worldRotation_ is read below: it brings the parent's cached
    // matrix and rotation up to date together.
    world_ = ComposeAffine(parent_->LocalToWorldMatrix(), local);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  // Without this, a pull still due would later overwrite the new position, and Wrote() would hand
  // the feed an outdated rotation.
  Fresh();
  localPosition_ = p;
  MarkDirty();
  Wrote();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  Fresh();
  localRotation_ = Unit(q);
  MarkDirty();
  Wrote();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  Fresh();
  localPosition_ = p;
  localRotation_ = Unit(q);
  MarkDirty();
  Wrote();
}

// No Wrote() here, as a feed carries only position and rotation.
void Transform::SetLocalScale(const glm::vec3& s) {
  Fresh();
  localScale_ = s;
  MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const { return math::ToEuler(LocalRotation()); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

glm::mat4 Transform::WorldToLocalMatrix() const {
  // The inverse of [M t; 0 1] is [M^-1  -M^-1 t; 0 1].
  const glm::mat4& m = LocalToWorldMatrix();
  const glm::mat3 inv = glm::inverse(glm::mat3(m));
  glm::mat4 out(inv);
  // With scale 2 and translation (4, 0, 0), inv scales by 0.5 and the last column becomes (-2, 0,
  // 0).
  out[3] = glm::vec4(-(inv * glm::vec3(m[3])), 1.0f);
  return out;
}

glm::vec3 Transform::Position() const {
  Fresh();
  if (!parent_) return localPosition_;
  return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
  if (parent_) {
    SetLocalPosition(InverseAffinePoint(parent_->LocalToWorldMatrix(), p));
  } else {
    SetLocalPosition(p);
  }
}

glm::quat Transform::Rotation() const {
  Fresh();
  if (!parent_) return localRotation_;
  // While dirty, the value the update would cache, without computing the matrix: a child
  // turned every step (a spinning coin) is read and written without its matrix.
  if (dirty_) return parent_->Rotation() * localRotation_;
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  if (parent_) {
    // World rotation is parent * local, so the local one is inverse(parent) * q.
    SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (!parent_) {
    SetLocalPositionAndRotation(p, q);
    return;
  }
  Fresh();
  // Fetched first because it also refreshes the parent's worldRotation_, used directly below.
  const glm::mat4& parentWorld = parent_->LocalToWorldMatrix();
  localPosition_ = InverseAffinePoint(parentWorld, p);
  localRotation_ = Unit(glm::inverse(parent_->worldRotation_) * q);
  MarkDirty();
  Wrote();
}

glm::vec3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(math::Euler(degrees)); }

// Multiplies per axis and ignores rotations between the levels: (1, 2, 1) under (2, 2, 2) gives
// (2, 4, 2). Feeds hold no scale, so no sync is needed.
glm::vec3 Transform::LossyScale() const {
  glm::vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& direction) { SetRotation(math::LookRotation(direction)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return InverseAffinePoint(LocalToWorldMatrix(), p);
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(Rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  if (space == Space::World) {
    SetPosition(Position() + delta);
  } else {
    // The delta is turned by the rotation but not scaled, so its length is kept in world units.
    SetPosition(Position() + TransformDirection(delta));
  }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  glm::quat r = math::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(LocalRotation() * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  glm::quat r = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(LocalRotation() * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat r = math::AngleAxis(degrees, axis);
  // Half a turn about the y axis through (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0): the offset (2,
  // 0, 0) becomes (-2, 0, 0).
  SetPosition(point + r * (Position() - point));
  SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  glm::vec3 d = worldPoint - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  Fresh();
  glm::vec3 worldPos{};
  glm::quat worldRot{};
  glm::vec3 worldScale{};
  if (worldPositionStays) {
    worldPos = Position();
    worldRot = Rotation();
    worldScale = LossyScale();
  }
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_->HierarchyChanged();
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->HierarchyChanged();
  }
  HierarchyChanged();
  if (worldPositionStays) {
    glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
    localPosition_ =
        parent_ ? glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(worldPos, 1.0f)) : worldPos;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * worldRot) : worldRot;
    localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
  }
  RelinkFeeds();
  MarkDirty();
  Wrote();
  GetGameObject().RefreshActivity();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// An empty path gives this transform. Each step takes the first match and never backs up: if two
// children are named "a" and only the second has a "b", "a/b" finds nothing.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (!c->IsDestroying() && c->GetGameObject().Name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  parent_->HierarchyChanged();
  HierarchyChanged();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// True for the transform itself as well, and false for a null ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace engine
