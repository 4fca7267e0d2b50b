#include "engine/physics/ContactDelivery.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Prefetch.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

void ContactDelivery::Took(uint32_t slot) {
  if (slot >= hears_.size()) {
    hears_.resize(slot + 1);
    tags_.resize(slot + 1);
    listeners_.resize(slot + 1);
  }
  listeners_[slot].version = ~uint64_t{0};  // the slot's old list, if any, is not this collider's
  hears_[slot] = 0xFF;
  tags_[slot] = {};
}

void ContactDelivery::Drain(const ColliderSlots& slots, const ContactList& contacts) {
  if (draining_) return;  // the running drain picks up what was queued
  draining_ = true;
  const std::vector<ColliderSlots::Proxy>& proxies = slots.proxies;
  while (cursor_ < queue_.size()) {
    // Contacts name slots all over memory: while one is delivered, what the slots of the
    // events just ahead hold is fetched. A lasting contact's callback mostly reads no more of
    // the other side than its tag (see ContactTag).
    constexpr size_t kAhead = 12;
    if (cursor_ + kAhead < queue_.size()) {
      const ContactEvent& f = queue_[cursor_ + kAhead];
      Prefetch(&proxies[f.a]);
      Prefetch(&proxies[f.b]);
      Prefetch(&tags_[f.a]);
      Prefetch(&tags_[f.b]);
    }
    const ContactEvent e = queue_[cursor_++];  // a copy: callbacks may grow the queue
    Collider* a;
    Collider* b;
    if (e.kind == EventKind::Exit) {
      // While both are registered where they were when the contact ended (the registration
      // numbers make the key), the slots name them; otherwise their handles tell whether
      // they still live.
      if (PairKey(proxies[e.a].seq, proxies[e.b].seq) == e.key) {
        a = proxies[e.a].collider;
        b = proxies[e.b].collider;
      } else {
        a = static_cast<Collider*>(ObjectRegistry::Resolve(e.exitA));
        b = static_cast<Collider*>(ObjectRegistry::Resolve(e.exitB));
        if (!a || !b) continue;
      }
    } else {
      // Dropped once the contact has ended during this delivery; while it lasts, both
      // colliders are registered at their slots. One that left frees its slot or registers
      // again under a new number, so the key tells; only a pair ended while both stay
      // needs the search.
      if (!contacts.Stands(slots, e)) continue;
      a = proxies[e.a].collider;
      b = proxies[e.b].collider;
    }
    // Destruction waits for the end of the frame, so neither is freed by the first side's calls.
    if (proxies[e.a].collider != a || MayHear(e.a, e.kind)) Deliver(slots, e.a, *a, e.b, *b, e.kind);
    if (proxies[e.b].collider != b || MayHear(e.b, e.kind)) Deliver(slots, e.b, *b, e.a, *a, e.kind);
  }
  heardOther_ = nullptr;
  queue_.clear();
  cursor_ = 0;
  draining_ = false;
}

uint8_t ContactDelivery::Hears(Component& c) {
  const std::type_info* type = &typeid(c);
  // What a type hears depends on the type alone. Objects come and go by the hundred a step
  // (each listed on its first contact) among dozens of types: a small table by the type's
  // address answers most without a search.
  KnownType& hit = recentTypes_[(reinterpret_cast<uintptr_t>(type) >> 4) % std::size(recentTypes_)];
  if (hit.type == type) return hit.kinds;
  for (const auto& [known, kinds] : listenerTypes_) {
    if (known == type) {
      hit = KnownType{type, kinds};
      return kinds;
    }
  }
  // The first of its type. The colliders themselves hear nothing: they override no contact call.
  Behaviour* b = dynamic_cast<Behaviour*>(&c);
  const bool collider = *type == typeid(SphereCollider) || *type == typeid(BoxCollider);
  const uint8_t kinds = b && !collider ? b->TriggerCalls() : 0;
  listenerTypes_.emplace_back(type, kinds);
  hit = KnownType{type, kinds};
  return kinds;
}

void ContactDelivery::Deliver(const ColliderSlots& slots, uint32_t slot, Collider& self, uint32_t otherSlot,
                              Collider& other, EventKind kind) {
  if (self.IsDestroying()) return;  // a destroyed collider leaves silently on its own side
  GameObject& go = self.GetGameObject();
  if (go.IsDestroying()) return;
  // The other side's slot, for ContactTag while the callbacks run (only while the slot is
  // still its own; the world forgets it should a callback end its registration).
  heardOther_ = slots.proxies[otherSlot].collider == &other ? &other : nullptr;
  heardSlot_ = otherSlot;
  // Behaviours added by a callback wait for the next event: the list is taken now.
  const uint64_t version = go.ComponentsVersion();
  if (slots.proxies[slot].collider == &self) {
    Listeners& l = listeners_[slot];
    if (l.version != version) {
      l.version = version;
      l.behaviours.clear();
      uint8_t heard = 0;
      for (const auto& c : go.Components()) {
        if (const uint8_t kinds = Hears(*c)) {
          l.behaviours.push_back(static_cast<Behaviour*>(c.get()));
          heard |= kinds;
        }
      }
      hears_[slot] = heard;
    }
    if (!MayHear(slot, kind)) return;
    // The list stays put while the callbacks run: only this slot's next delivery rebuilds it.
    Call(go, l.behaviours.data(), l.behaviours.size(), version, other, kind);
    return;
  }
  // No longer registered (an exit): straight from the object.
  scratchListeners_.clear();
  for (const auto& c : go.Components()) {
    if (Hears(*c)) scratchListeners_.push_back(static_cast<Behaviour*>(c.get()));
  }
  Call(go, scratchListeners_.data(), scratchListeners_.size(), version, other, kind);
}

void ContactDelivery::Call(const GameObject& go, Behaviour* const* behaviours, size_t count, uint64_t version,
                           Collider& other, EventKind kind) {
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours[i];
    // A callback changed the object's components: only those still on it hear the rest.
    if (go.ComponentsVersion() != version && std::none_of(go.Components().begin(), go.Components().end(),
                                                          [b](const auto& c) { return c.get() == b; }))
      continue;
    if (!b->HasAwoken() || b->IsDestroying()) continue;
    switch (kind) {
      case EventKind::Enter:
        b->OnTriggerEnter(other);
        break;
      case EventKind::Stay:
        b->OnTriggerStay(other);
        break;
      case EventKind::Exit:
        b->OnTriggerExit(other);
        break;
    }
  }
}

}  // namespace engine
