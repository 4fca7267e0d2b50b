// Delivers a trigger world's contact events (enter, stay, exit) to every behaviour on the
// objects of both colliders, in the order queued. Callbacks may end contacts, register and
// unregister colliders and queue more events: what they end is never delivered afterwards,
// and what they queue is delivered by the same drain.
//
// Which behaviours are on each collider's object is kept by slot, as of a version of the
// object's component list, so that delivering a contact neither casts nor visits every
// component every step; and which component types hear contacts at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/physics/ColliderSlots.h"
#include "engine/physics/ContactList.h"
#include "engine/physics/TagValue.h"

namespace engine {

class Behaviour;
class Collider;
class Component;
class GameObject;

class ContactDelivery {
 public:
  // A collider took `slot`: nothing of the slot's last collider is kept.
  void Took(uint32_t slot);
  // The components of the slot's object changed: listed anew on its next contact.
  void ComponentsChanged(uint32_t slot) {
    hears_[slot] = 0xFF;
    tags_[slot] = {};
  }
  // Kept with the collider at `slot`: see PhysicsWorld::ContactTag.
  physics::TagValue& Tag(uint32_t slot) { return tags_[slot]; }
  // The tag of `c` when it is the other side of the running contact calls, from the slot the
  // delivery has at hand; else null.
  physics::TagValue* HeardTag(const Collider& c) { return &c == heardOther_ ? &tags_[heardSlot_] : nullptr; }
  // `c` leaves its slot, which may change hands.
  void Leaving(const Collider& c) {
    if (&c == heardOther_) heardOther_ = nullptr;
  }

  std::vector<ContactEvent>& Queue() { return queue_; }
  bool Draining() const { return draining_; }
  // Delivers every queued event, and those the callbacks queue; inside a drain, returns at
  // once (the running drain delivers what was queued).
  void Drain(const ColliderSlots& slots, const ContactList& contacts);

  // Whether the collider registered at `slot` may have a behaviour that hears `kind`: false
  // only when its object's components are as they were when last listed and none does.
  bool MayHear(uint32_t slot, EventKind kind) const {
    return hears_[slot] & (1u << static_cast<uint8_t>(kind));
  }
  // The kinds of contact call (a bit per EventKind) the component overrides as a behaviour
  // (Behaviour::TriggerCalls), 0 for none, for a collider or for a component that is no
  // behaviour.
  uint8_t Hears(Component& c);

 private:
  // Delivers to every behaviour on self's object, from the list kept for its slot while
  // the collider is still registered there, else from its object's components.
  // `otherSlot`: where `other` is registered, if it still is.
  void Deliver(const ColliderSlots& slots, uint32_t slot, Collider& self, uint32_t otherSlot, Collider& other,
               EventKind kind);
  void Call(const GameObject& go, Behaviour* const* behaviours, size_t count, uint64_t version,
            Collider& other, EventKind kind);

  struct Listeners {
    uint64_t version = ~uint64_t{0};  // of the object's component list when listed
    std::vector<Behaviour*> behaviours;
  };
  std::vector<Listeners> listeners_;  // by slot
  // By slot, a bit per EventKind that some listed behaviour overrides; all bits once the
  // object's components change, until listed again. Most colliders (a swarm's craft) carry
  // no behaviour that overrides a contact call: one byte skips their side of a contact
  // without visiting their objects.
  std::vector<uint8_t> hears_;
  std::vector<physics::TagValue> tags_;  // by slot: see ContactTag
  std::vector<Behaviour*> scratchListeners_;
  std::vector<std::pair<const std::type_info*, uint8_t>> listenerTypes_;
  struct KnownType {  // listenerTypes_ entries lately asked for, by the type's address
    const std::type_info* type = nullptr;
    uint8_t kinds = 0;
  };
  KnownType recentTypes_[64];

  std::vector<ContactEvent> queue_;
  size_t cursor_ = 0;
  bool draining_ = false;
  // The collider the running contact calls name as the other side, while it is registered at
  // `heardSlot_`: see HeardTag.
  const Collider* heardOther_ = nullptr;
  uint32_t heardSlot_ = 0;
};

}  // namespace engine
