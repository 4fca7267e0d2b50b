// Where one transform's colliders sit in a physics world, as a pose feed keeps it for each of
// its transforms so that it can move their colliders itself (PhysicsWorld::MoveLinked). The
// world hands a feed a new link whenever the transform's colliders change; an empty link moves
// nothing.
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class PhysicsLink {
 public:
  constexpr PhysicsLink() = default;
  bool operator==(const PhysicsLink&) const = default;
  explicit operator bool() const { return bits_ != kNone; }

 private:
  friend class FeedLinks;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  explicit constexpr PhysicsLink(uint32_t bits) : bits_(bits) {}
  uint32_t bits_ = kNone;
};

// Kept in arrays a swarm moves four links at a time.
static_assert(sizeof(PhysicsLink) == sizeof(uint32_t) && std::is_trivially_copyable_v<PhysicsLink>);

}  // namespace engine
