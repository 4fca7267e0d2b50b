// The contacts of a trigger world, sorted by the colliders' registration order, and what
// changes between one step's list and the next: exits, stays and enters in that order, as
// events for the delivery. A contact that ends between steps (a collider leaves, a pair is
// ignored) is taken out at once with its exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/object/Object.h"
#include "engine/physics/ColliderSlots.h"

namespace engine {

// The two registration numbers, earlier one high: sorting keys sorts contacts in order.
inline uint64_t PairKey(uint32_t seqA, uint32_t seqB) {
  return seqA < seqB ? (uint64_t{seqA} << 32) | seqB : (uint64_t{seqB} << 32) | seqA;
}

struct Contact {
  uint64_t key;
  uint32_t a, b;  // slots, a registered first
  bool operator<(const Contact& o) const { return key < o.key; }
};

enum class EventKind : uint8_t { Enter, Stay, Exit };
// Enter and stay name slots, valid while their contact lasts; an exit outlives its contact
// and also holds the colliders' handles, for when a slot has changed hands.
struct ContactEvent {
  EventKind kind;
  uint64_t key;
  uint32_t a, b;
  ObjectHandle exitA, exitB;
};

class ContactList {
 public:
  // The contacts as of the last step.
  const std::vector<Contact>& Contacts() const { return contacts_; }
  size_t Size() const { return contacts_.size(); }
  bool Has(uint64_t key) const;

  // This step's contacts, in any order until SortFound.
  std::vector<Contact>& Found() { return found_; }
  void SortFound();
  // Takes this step's contacts for the last step's: each contact that ended, lasted or began
  // is queued as an exit, stay or enter, in key order, and counted at its slots.
  void Advance(ColliderSlots& slots, std::vector<ContactEvent>& queue);

  // Ends every contact of `slot` now, queueing their exits.
  void RemoveSlot(ColliderSlots& slots, uint32_t slot, std::vector<ContactEvent>& queue);
  // Ends the contact of `key`, if there is one, queueing its exit: whether there was.
  bool RemovePair(ColliderSlots& slots, uint64_t key, std::vector<ContactEvent>& queue);
  // After the slots were renumbered: the keys follow, in the same order.
  void Rekey(const ColliderSlots& slots);

  // Whether a queued enter or stay of `key` still stands: false once its contact has ended
  // since the last step, the slots' numbers telling most cases without a search.
  bool Stands(const ColliderSlots& slots, const ContactEvent& e) const {
    if (removals_ == 0) return true;
    if (PairKey(slots.proxies[e.a].seq, slots.proxies[e.b].seq) != e.key) return false;
    return pairEnds_ == 0 || Has(e.key);
  }

 private:
  static void PushExit(const ColliderSlots& slots, const Contact& k, std::vector<ContactEvent>& queue);

  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> found_;
  std::vector<Contact> sortScratch_;
  uint64_t removals_ = 0;  // contacts ended outside a step's merge
  uint64_t pairEnds_ = 0;  // of those, ended by pair with both colliders staying
};

}  // namespace engine
