// The contact list on its own: from one step's contacts to the next it queues exits, stays and
// enters in the colliders' registration order and counts them at their slots; contacts ended
// between steps leave at once with their exits, and what was queued for them no longer stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/ContactList.h"

using engine::ColliderSlots;
using engine::Contact;
using engine::ContactEvent;
using engine::ContactList;
using engine::EventKind;
using engine::PairKey;

namespace {

// Slots 0..n-1 registered in reverse order, so that slot order is not registration order.
ColliderSlots MakeSlots(uint32_t n) {
  ColliderSlots slots;
  slots.proxies.resize(n);
  for (uint32_t s = 0; s < n; ++s) {
    slots.proxies[s].seq = n - s;
    slots.proxies[s].handle = engine::ObjectHandle{s, 1};
  }
  return slots;
}

Contact Between(const ColliderSlots& slots, uint32_t x, uint32_t y) {
  const bool xFirst = slots.proxies[x].seq < slots.proxies[y].seq;
  return Contact{PairKey(slots.proxies[x].seq, slots.proxies[y].seq), xFirst ? x : y, xFirst ? y : x};
}

// Each event as kind and slots, "E 3-1" for an enter of the pair in slots 3 and 1.
std::vector<std::string> Names(const std::vector<ContactEvent>& queue) {
  std::vector<std::string> out;
  for (const ContactEvent& e : queue) {
    const char kind = e.kind == EventKind::Enter ? 'E' : e.kind == EventKind::Stay ? 'S' : 'X';
    out.push_back(std::string(1, kind) + " " + std::to_string(e.a) + "-" + std::to_string(e.b));
  }
  return out;
}

void StepWith(ContactList& list, ColliderSlots& slots, std::vector<Contact> found,
              std::vector<ContactEvent>& queue) {
  list.Found() = std::move(found);
  list.SortFound();
  list.Advance(slots, queue);
}

TEST(ContactList, EachStepQueuesExitsStaysAndEntersInRegistrationOrder) {
  ColliderSlots slots = MakeSlots(6);
  ContactList list;
  std::vector<ContactEvent> queue;
  StepWith(list, slots, {Between(slots, 0, 1), Between(slots, 5, 2), Between(slots, 3, 4)}, queue);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"E 5-2", "E 4-3", "E 1-0"}));
  EXPECT_EQ(slots.proxies[2].contacts, 1u);

  queue.clear();
  StepWith(list, slots, {Between(slots, 0, 5), Between(slots, 4, 3), Between(slots, 0, 1)}, queue);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"X 5-2", "E 5-0", "S 4-3", "S 1-0"}));
  EXPECT_EQ(slots.proxies[0].contacts, 2u);
  EXPECT_EQ(slots.proxies[2].contacts, 0u);
  EXPECT_TRUE(list.Has(Between(slots, 5, 0).key));
  EXPECT_FALSE(list.Has(Between(slots, 5, 2).key));
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_TRUE(std::is_sorted(list.Contacts().begin(), list.Contacts().end()));
  EXPECT_EQ(queue[0].exitA, slots.proxies[5].handle) << "an exit names its colliders";

  queue.clear();
  StepWith(list, slots, {}, queue);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"X 5-0", "X 4-3", "X 1-0"}));
  for (const ColliderSlots::Proxy& p : slots.proxies) EXPECT_EQ(p.contacts, 0u);
}

TEST(ContactList, ContactsEndedBetweenStepsLeaveWithTheirExitsAndNoLongerStand) {
  ColliderSlots slots = MakeSlots(5);
  ContactList list;
  std::vector<ContactEvent> queue;
  StepWith(list, slots,
           {Between(slots, 0, 1), Between(slots, 0, 2), Between(slots, 3, 4), Between(slots, 2, 4)}, queue);
  const std::vector<ContactEvent> entered = queue;
  for (const ContactEvent& e : entered) EXPECT_TRUE(list.Stands(slots, e));

  // Slot 0 leaves (its number goes with it): both of its contacts exit, the others stay put.
  queue.clear();
  list.RemoveSlot(slots, 0, queue);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"X 2-0", "X 1-0"}));
  slots.proxies[0].seq = 0;
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_TRUE(std::is_sorted(list.Contacts().begin(), list.Contacts().end()));

  // A pair ends with both staying: only that pair's events stop standing.
  queue.clear();
  EXPECT_TRUE(list.RemovePair(slots, Between(slots, 3, 4).key, queue));
  EXPECT_FALSE(list.RemovePair(slots, Between(slots, 3, 4).key, queue)) << "already ended";
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"X 4-3"}));
  for (const ContactEvent& e : entered) {
    const bool kept = e.key == Between(slots, 2, 4).key;
    EXPECT_EQ(list.Stands(slots, e), kept) << e.a << "-" << e.b;
  }

  // The next step starts afresh: what it queues stands.
  queue.clear();
  StepWith(list, slots, {Between(slots, 2, 4), Between(slots, 3, 4)}, queue);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"E 4-3", "S 4-2"}));
  for (const ContactEvent& e : queue) EXPECT_TRUE(list.Stands(slots, e));
}

TEST(ContactList, RenumberedSlotsKeepTheirContactsInOrder) {
  ColliderSlots slots = MakeSlots(4);
  ContactList list;
  std::vector<ContactEvent> queue;
  StepWith(list, slots, {Between(slots, 0, 1), Between(slots, 2, 3), Between(slots, 1, 3)}, queue);
  for (ColliderSlots::Proxy& p : slots.proxies) p.seq *= 1000;  // as after many registrations
  list.Rekey(slots);
  EXPECT_TRUE(list.Has(Between(slots, 1, 3).key));
  queue.clear();
  StepWith(list, slots, {Between(slots, 0, 1), Between(slots, 2, 3), Between(slots, 1, 3)}, queue);
  EXPECT_EQ(Names(queue), (std::vector<std::string>{"S 3-2", "S 3-1", "S 1-0"}));
}

}  // namespace
