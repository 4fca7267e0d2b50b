// The links a pose feed keeps for its transforms' colliders, and moving the colliders by them.
// A link names the first slot of its transform's colliders, marked when that is the only one
// (the case of a swarm's craft): moving it is then one store per axis and no walk of the list.
// Craft that registered one after another have their lone colliders in slots one after
// another: four such links in a row move with one four-lane store per axis (SSE2), or one by
// one on the plain path, which lands them alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/ColliderSlots.h"
#include "engine/physics/PhysicsLink.h"

namespace engine {

class FeedLinks {
 public:
  // The link for the transform whose colliders start at `slot`.
  static PhysicsLink Of(const ColliderSlots& slots, uint32_t slot) {
    return PhysicsLink(slots.poses[slot].more ? slot : slot | kLone);
  }
  // Whether it names its transform's only collider.
  static bool Lone(PhysicsLink link) { return link && (link.bits_ & kLone); }

  static void Move(ColliderSlots& slots, PhysicsLink link, const glm::vec3& p) {
    if (!link) return;
    if (link.bits_ & kLone) {  // the transform's only collider: one place, no list to walk
      slots.SetPosition(link.bits_ & ~kLone, p);
      return;
    }
    for (uint32_t s = link.bits_; s != ColliderSlots::kNoSlot;
         s = slots.poses[s].more ? slots.nextOnObject[s] : ColliderSlots::kNoSlot)
      slots.SetPosition(s, p);
  }
  // Link i to (x[i], y[i], z[i]) for `count` links; empty ones are skipped.
  static void Move(ColliderSlots& slots, const PhysicsLink* links, const float* x, const float* y,
                   const float* z, size_t count, bool fourLane);

 private:
  static constexpr uint32_t kLone = 0x80000000u;
  static void MoveEach(ColliderSlots& slots, const PhysicsLink* links, const float* x, const float* y,
                       const float* z, size_t count);
};

}  // namespace engine
