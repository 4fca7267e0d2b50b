/*
 * Joins the pieces of a trigger world: transforms, objects and colliders push their changes into
 * per-slot records, and each step works from those records. A registered collider holds its world
 * and slot, and a transform holds the first slot of a chain of its colliders, so a push from
 * either finds its records without a search. Step places the triggers, finds the pairs, compares
 * them with the contacts it holds, and delivers the resulting events last. Unregistering a
 * collider or ignoring a pair ends contacts through the same queue, but delivers at once.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cstring>

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderSlots.h"
#include "engine/physics/ContactDelivery.h"
#include "engine/physics/ContactList.h"
#include "engine/physics/FeedLinks.h"
#include "engine/physics/PairFinder.h"
#include "engine/physics/TriggerGrid.h"

namespace engine {

struct PhysicsWorld::Pieces {
  ColliderSlots slots;
  TriggerGrid grid;
  PairFinder pairs;
  ContactList contacts;
  ContactDelivery delivery;

  void Drain() { delivery.Drain(slots, contacts); }
};

PhysicsWorld::PhysicsWorld() : pieces_(std::make_unique<Pieces>()) {}

// Colliders and transforms may outlive the world, so their pointers back to it are cleared here;
// no exits are delivered. Slots without a collider are skipped. A transform with several colliders
// is told of its lost link once, since its world is already null when the next one comes up.
PhysicsWorld::~PhysicsWorld() {
  for (ColliderSlots::Proxy& p : pieces_->slots.proxies) {
    if (!p.collider) continue;
    p.collider->world_ = nullptr;
    if (p.transform->poseWorld_ == this) {
      p.transform->poseWorld_ = nullptr;
      p.transform->PhysicsLinkChanged();
    }
  }
}

// ---- registration and the pushes ----

void PhysicsWorld::Register(Collider& c) {
  // A collider registered in any world, not just this one, is left as it is.
  if (c.world_) return;
  const uint32_t slot = pieces_->slots.Take(c);
  pieces_->delivery.Took(slot);
  c.world_ = this;
  c.proxy_ = slot;
  // Comes last: Link reads the collider from its slot, and the SettingsChanged it calls does
  // nothing until the collider's world and slot are set.
  Link(slot, c.GetTransform());
}

// Puts the slot at the head of its transform's chain and fills its records from the current state.
// With slot 3 linked first and slot 7 next, the transform names 7, 7 leads to 3, and 3 ends the
// chain.
void PhysicsWorld::Link(uint32_t slot, Transform& t) {
  // A transform's colliders all live in its scene's world.
  ColliderSlots& s = pieces_->slots;
  const Collider& c = *s.proxies[slot].collider;
  s.poses[slot] = ColliderSlots::Pose{t.localScale_, t.parent_ == nullptr, c.IsDestroying(), false};
  s.SetNext(slot, t.poseWorld_ == this ? t.poseSlot_ : ColliderSlots::kNoSlot);
  t.poseWorld_ = this;
  t.poseSlot_ = slot;
  s.SetPosition(slot, t.localPosition_);
  s.layers[slot] = ColliderSlots::LayerIndex(t.GetGameObject().Layer());
  s.ignores[slot] = !c.ignored_.empty();
  SettingsChanged(c);
  t.PhysicsLinkChanged();
}

void PhysicsWorld::Unlink(uint32_t slot, Transform& t) {
  if (t.poseWorld_ != this) return;
  ColliderSlots& s = pieces_->slots;
  if (t.poseSlot_ == slot) {
    t.poseSlot_ = s.nextOnObject[slot];
    // The last collider has left: without a world here, the next Link starts a new chain instead
    // of following an old slot.
    if (t.poseSlot_ == ColliderSlots::kNoSlot) t.poseWorld_ = nullptr;
  } else {
    // The chain runs one way, so the slot before this one is found by walking from the head.
    for (uint32_t k = t.poseSlot_; k != ColliderSlots::kNoSlot; k = s.nextOnObject[k]) {
      if (s.nextOnObject[k] == slot) {
        s.SetNext(k, s.nextOnObject[slot]);
        break;
      }
    }
  }
  // Only after the neighbour has taken over the rest of the chain, which is read from this slot.
  s.SetNext(slot, ColliderSlots::kNoSlot);
  t.PhysicsLinkChanged();
}

PhysicsLink PhysicsWorld::FeedLink(uint32_t slot) const { return FeedLinks::Of(pieces_->slots, slot); }

void PhysicsWorld::MoveLinked(PhysicsLink link, const glm::vec3& p) {
  FeedLinks::Move(pieces_->slots, link, p);
}

void PhysicsWorld::MoveLinked(const PhysicsLink* links, const float* x, const float* y, const float* z,
                              size_t count) {
  FeedLinks::Move(pieces_->slots, links, x, y, z, count, pieces_->pairs.FourLane());
}

void PhysicsWorld::SetFourLane(bool on) { pieces_->pairs.SetFourLane(on); }

void PhysicsWorld::PoseChanged(const Transform& t) {
  // This runs on every move of every collider's object: a plain loop, with the rare change
  // of scale or parent (compared bit for bit) handled after it.
  // Most objects carry one collider: the pose says so, and the list of the others is not read.
  ColliderSlots& slots = pieces_->slots;
  const bool root = t.parent_ == nullptr;
  bool reshaped = false;
  for (uint32_t s = t.poseSlot_; s != ColliderSlots::kNoSlot;) {
    slots.SetPosition(s, t.localPosition_);
    const ColliderSlots::Pose& p = slots.poses[s];
    // Comparing bits makes 0 and -0 differ, which costs one needless Reshaped, while an unchanged
    // NaN counts as equal and does not trigger it on every move.
    reshaped |= p.root != root || std::memcmp(&p.scale, &t.localScale_, sizeof(glm::vec3)) != 0;
    s = p.more ? slots.nextOnObject[s] : ColliderSlots::kNoSlot;
  }
  if (reshaped) Reshaped(t);
}

void PhysicsWorld::Reshaped(const Transform& t) {
  ColliderSlots& slots = pieces_->slots;
  for (uint32_t s = t.poseSlot_; s != ColliderSlots::kNoSlot; s = slots.nextOnObject[s]) {
    slots.poses[s].root = t.parent_ == nullptr;
    slots.poses[s].scale = t.localScale_;
    slots.Refresh(s);
  }
}

void PhysicsWorld::SettingsChanged(const Collider& c) {
  if (c.world_ != this) return;
  ColliderSlots::Local& l = pieces_->slots.locals[c.proxy_];
  l.center = c.center;
  l.shape = static_cast<uint8_t>(c.shape_);
  // Must come before the new setting is stored on the next line, or the change could not be seen.
  if (l.trigger != c.isTrigger) pieces_->delivery.Tag(c.proxy_) = {};  // a tag may stand for "no trigger"
  l.trigger = c.isTrigger;
  if (c.shape_ == ColliderShape::Sphere) {
    // A sphere keeps its radius in x alone; a negative radius counts as its absolute value.
    l.half = glm::vec3(std::abs(static_cast<const SphereCollider&>(c).radius.Get()), 0.0f, 0.0f);
  } else {
    // Every shape other than a sphere is read as a box. A size of (-2, 4, 6) gives half extents of
    // (1, 2, 3).
    l.half = glm::abs(static_cast<const BoxCollider&>(c).size.Get()) * 0.5f;
  }
  pieces_->slots.Refresh(c.proxy_);
}

void PhysicsWorld::Destroying(const Transform& t) {
  ColliderSlots& slots = pieces_->slots;
  for (uint32_t s = t.poseSlot_; s != ColliderSlots::kNoSlot; s = slots.nextOnObject[s]) {
    slots.poses[s].destroying = true;
    slots.Refresh(s);
  }
}

void PhysicsWorld::Destroying(Collider& c) {
  if (c.world_ != this) return;
  // Nothing here takes the mark back; only a new Link writes it afresh, from the collider's own
  // state.
  pieces_->slots.poses[c.proxy_].destroying = true;
  pieces_->slots.Refresh(c.proxy_);
}

void PhysicsWorld::LayerChanged(const Transform& t) {
  ColliderSlots& slots = pieces_->slots;
  const uint8_t layer = ColliderSlots::LayerIndex(t.GetGameObject().Layer());
  for (uint32_t s = t.poseSlot_; s != ColliderSlots::kNoSlot; s = slots.nextOnObject[s])
    slots.layers[s] = layer;
}

void PhysicsWorld::ComponentsChanged(const Transform& t) {
  const ColliderSlots& slots = pieces_->slots;
  for (uint32_t s = t.poseSlot_; s != ColliderSlots::kNoSlot; s = slots.nextOnObject[s])
    pieces_->delivery.ComponentsChanged(s);
}

// The order matters: the contacts are removed and the chain is mended while the slot still holds
// its collider and transform, and only then is the slot freed. Callbacks run last, when the
// collider already counts as unregistered.
void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  Pieces& w = *pieces_;
  const uint32_t slot = c.proxy_;
  w.delivery.Leaving(c);
  w.contacts.RemoveSlot(w.slots, slot, w.delivery.Queue());
  Unlink(slot, *w.slots.proxies[slot].transform);
  w.slots.Free(slot);
  c.world_ = nullptr;
  w.Drain();
}

void PhysicsWorld::EndContact(Collider& a, Collider& b) {
  if (a.world_ != this || b.world_ != this) return;
  Pieces& w = *pieces_;
  // Contacts are keyed by registration number, not by slot, because a slot can be taken again by
  // another collider.
  const uint64_t key = PairKey(w.slots.proxies[a.proxy_].seq, w.slots.proxies[b.proxy_].seq);
  if (w.contacts.RemovePair(w.slots, key, w.delivery.Queue())) w.Drain();
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const int64_t ida = a.GetInstanceID(), idb = b.GetInstanceID();
  // Lifting the rule only drops both links; a pair that still overlaps is found again by a later
  // step.
  if (!ignore) {
    std::erase_if(a.ignored_, [idb](const Collider::IgnoreLink& l) { return l.id == idb; });
    std::erase_if(b.ignored_, [ida](const Collider::IgnoreLink& l) { return l.id == ida; });
    return;
  }
  // Links are added and removed on both sides together, so asking one side is enough, here and in
  // GetIgnoreCollision.
  if (a.Ignores(idb)) return;
  a.ignored_.push_back({idb, &b});
  b.ignored_.push_back({ida, &a});
  // Kept until the collider registers again, though its list may empty: the step only
  // reads the list of a collider marked here.
  for (Collider* c : {&a, &b}) {
    if (c->world_) c->world_->pieces_->slots.ignores[c->proxy_] = 1;
  }
  // EndContact checks both worlds itself, so a pair in different worlds, or with `b` unregistered,
  // passes through without effect.
  if (a.world_) a.world_->EndContact(a, b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) {
  return a.Ignores(b.GetInstanceID());
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  pieces_->slots.IgnoreLayers(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  return pieces_->slots.IgnoresLayers(layerA, layerB);
}

void PhysicsWorld::SetCellSize(float size) { pieces_->grid.SetCellSize(size); }
float PhysicsWorld::CellSize() const { return pieces_->grid.CellSize(); }
size_t PhysicsWorld::ColliderCount() const { return pieces_->slots.live; }
size_t PhysicsWorld::ContactCount() const { return pieces_->contacts.Size(); }

bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
  if (a.world_ != this || b.world_ != this) return false;
  const ColliderSlots& s = pieces_->slots;
  return pieces_->contacts.Has(PairKey(s.proxies[a.proxy_].seq, s.proxies[b.proxy_].seq));
}

const physics::TagValue& PhysicsWorld::TagOf(const Collider& c) {
  // Static because a reference to it is returned for colliders that are not registered.
  static constexpr physics::TagValue kNone{};
  // Mostly asked in a contact call, of its other side, while the world of the current scene
  // delivers: that world has the slot at hand, and the collider itself (cold, all over memory)
  // is left unread.
  if (Scene::HasCurrent()) {
    if (const physics::TagValue* tag = Scene::Current().Physics().pieces_->delivery.HeardTag(c)) return *tag;
  }
  return c.world_ ? c.world_->pieces_->delivery.Tag(c.proxy_) : kNone;
}

void PhysicsWorld::SetTag(const Collider& c, const physics::TagValue& tag) {
  if (c.world_) c.world_->pieces_->delivery.Tag(c.proxy_) = tag;
}

// ---- the step ----

void PhysicsWorld::Step() {
  Pieces& w = *pieces_;
  if (w.delivery.Draining()) return;  // a callback cannot run a step inside a step
  if (w.slots.nextSeq >= ColliderSlots::kSeqLimit) {
    // Renumbering changes the numbers that contact keys are made of, so the keys are rebuilt at
    // once, before Place copies the new numbers into the triggers.
    w.slots.Renumber();  // the order is kept, so contacts stay sorted
    w.contacts.Rekey(w.slots);
  }
  w.grid.Place(w.slots);
  // The search needs at least one placed trigger.
  if (w.grid.Count() != 0) {
    w.grid.Build(w.slots);
    w.pairs.Find(w.slots, w.grid, w.contacts.Found());
    w.contacts.SortFound();
  }
  // Runs even when no trigger was placed, so that contacts held from the step before can still
  // end.
  w.contacts.Advance(w.slots, w.delivery.Queue());
  // Callbacks run only after the contacts are up to date, so what they ask or change meets the
  // finished result of this step.
  w.Drain();
}

}  // namespace engine
