// The scene's trigger world: after each fixed step it finds overlapping colliders where
// at least one is a trigger and delivers enter (first step of a contact), stay (each
// following step) and exit (when they part) to every behaviour on both objects.
//
// A collider that is disabled or whose object is deactivated ends its contacts at once
// with exits on both sides; one that is destroyed ends them silently on its own side.
// Order is fixed: contacts sorted by the colliders' registration order. Callbacks may
// destroy, deactivate or add colliders; what they end is never delivered afterwards.
//
// What the step needs of each registered collider (its root pose, layer and settings) is
// kept here in flat arrays, pushed by its transform, game object and collider when they
// change, so the step visits no collider that is nowhere near a trigger.
//
// Broadphase: triggers are few. Each step they are placed exactly and marked in a dense
// grid on the ground plane (x, z), widened by a cell, each cell holding a bit per trigger;
// a plain collider on a root object no larger than a cell then learns from the one cell
// under its position which triggers may touch it, and only those are tested against its
// exact shape (round ones trigger by trigger, four at a time). Triggers far larger than the
// others skip the grid and are tried by all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

class Behaviour;
class Collider;
class Component;
class GameObject;
class Transform;
struct WorldShape;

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
  float CellSize() const { return cellSize_; }

  // An object that contact code may keep with a registered collider (what it found behind
  // it, say), so that a contact that lasts needs no search. Kept as a handle of type T: it
  // reads null once that object is gone, when read as another type, while the collider is
  // not registered, and again once it registers anew, its trigger setting changes or its
  // object's components change.
  template <class T>
  static T* ContactTag(const Collider& c) {
    const Tag& tag = TagOf(c);
    if (tag.type != &typeid(T)) return nullptr;
    return static_cast<T*>(ObjectRegistry::Resolve(tag.object));
  }
  template <class T>
  static void SetContactTag(const Collider& c, T* object) {
    SetTag(c, object ? Tag{static_cast<const Object*>(object)->Handle(), &typeid(T)} : Tag{});
  }
  static void ClearContactTag(const Collider& c) { SetTag(c, Tag{}); }

  size_t ColliderCount() const { return live_; }
  size_t ContactCount() const { return contacts_.size(); }
  // Whether the two are in contact as of the last step.
  bool IsTouching(const Collider& a, const Collider& b) const;

  // Moves the colliders of the transform linked at `slot` (as PoseFeed::PhysicsLinked gives
  // it, or as FeedLink marks it) to local position `p`, as setting that transform's position
  // would: for a pose feed, whose transforms are not written each step.
  void MoveLinked(uint32_t slot, const glm::vec3& p) {
    if (slot & kLoneLink) {  // the transform's only collider: one place, no list to walk
      SetPosition(slot & ~kLoneLink, p);
      return;
    }
    for (uint32_t s = slot; s != kNoSlot; s = poses_[s].more ? nextOnObject_[s] : kNoSlot) SetPosition(s, p);
  }
  // The same for `count` links at once, link i to (x[i], y[i], z[i]); kNoLink is skipped.
  void MoveLinked(const uint32_t* links, const float* x, const float* y, const float* z, size_t count);
  // The link a pose feed keeps for `slot` as PhysicsLinked gives it: marked when it is its
  // transform's only collider. Valid until the next PhysicsLinked call for that transform.
  static constexpr uint32_t kLoneLink = 0x80000000u;
  static constexpr uint32_t kNoLink = 0xFFFFFFFFu;  // a feed entry without colliders
  uint32_t FeedLink(uint32_t slot) const { return poses_[slot].more ? slot : slot | kLoneLink; }

  // Whether this CPU has the step's four-at-a-time paths (SSE2); without them it takes the
  // plain ones, which decide exactly alike.
  static constexpr bool kFourLane =
#if defined(__SSE2__)
      true;
#else
      false;
#endif
  // Takes the plain paths even where the four-lane ones exist (off), or not (on, the default):
  // for comparing the two.
  void SetFourLane(bool on) { fourLane_ = on && kFourLane; }

 private:
  friend class Collider;
  friend class Transform;
  friend class GameObject;
  friend class Scene;

  // Pushed by the transform (its pose or parent changed), the game object (its layer), the
  // collider (a setting) and the scene (destruction).
  void PoseChanged(const Transform& t);
  [[gnu::noinline]] void Reshaped(const Transform& t);  // its scale or parent changed: rare, kept out of line
  void LayerChanged(const Transform& t);
  void SettingsChanged(const Collider& c);
  // Marked for destruction (the collider or its object): it takes no part from now on.
  void Destroying(const Transform& t);
  void Destroying(Collider& c);
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  void MoveEach(const uint32_t* links, const float* x, const float* y, const float* z, size_t count);  // one by one
  void Link(uint32_t slot, Transform& t);
  void Unlink(uint32_t slot, Transform& t);
  void SetNext(uint32_t slot, uint32_t next);  // nextOnObject_ and the pose's mark

  struct Proxy {
    Collider* collider = nullptr;  // null: free slot
    Transform* transform = nullptr;
    uint32_t seq = 0;  // registration order
    uint32_t contacts = 0;
    ObjectHandle handle;  // the collider's, so an exit can name it without visiting it
  };
  // The two registration numbers, earlier one high: sorting keys sorts contacts in order.
  static uint64_t PairKey(uint32_t seqA, uint32_t seqB) {
    return seqA < seqB ? (uint64_t{seqA} << 32) | seqB : (uint64_t{seqB} << 32) | seqA;
  }
  struct Contact {
    uint64_t key;
    uint32_t a, b;  // proxy slots, a registered first
    bool operator<(const Contact& o) const { return key < o.key; }
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  // Enter and stay name proxy slots, valid while their contact lasts; an exit outlives
  // its contact and also holds the colliders' handles, for when a slot has changed hands.
  struct Event {
    EventKind kind;
    uint64_t key;
    uint32_t a, b;
    ObjectHandle exitA, exitB;
  };

  void Register(Collider& c);
  void Unregister(Collider& c);
  void EndContact(Collider& a, Collider& b);
  void PushExit(const Contact& k);
  void Drain();
  // Delivers to every behaviour on self's object, from the list kept for its slot while
  // the collider is still registered there, else from its object's components.
  // `otherSlot`: where `other` is registered, if it still is.
  void Deliver(uint32_t slot, Collider& self, uint32_t otherSlot, Collider& other, EventKind kind);
  // Whether the collider registered at `slot` may have a behaviour that hears `kind`: false
  // only when its object's components are as they were when last listed and none does.
  bool MayHear(uint32_t slot, EventKind kind) const;
  void ComponentsChanged(const Transform& t);  // pushed by the game object
  void Call(const GameObject& go, Behaviour* const* behaviours, size_t count, uint64_t version,
            Collider& other, EventKind kind);
  // The kinds of contact call (a bit per EventKind) the component overrides as a
  // behaviour (Behaviour::TriggerCalls), 0 for none, for a collider or for a component
  // that is no behaviour.
  uint8_t Hears(Component& c);

  // ---- what is kept per slot ----
  enum class Mode : uint8_t {
    None,     // free, or its collider or object is being destroyed
    Lazy,     // plain, on a root: placed from the kept pose
    Exact,    // plain, under a parent: placed through its transform every step
    Trigger,  // placed through its transform every step
  };
  // Read for every collider every step, so kept small (see placeX_): a lazy collider's
  // position (local, which is world for a root) and how far its shape reaches from there.
  void SetPosition(uint32_t slot, const glm::vec3& p) {
    placeX_[slot] = p.x, placeY_[slot] = p.y, placeZ_[slot] = p.z;
  }
  glm::vec3 Position(uint32_t slot) const { return glm::vec3(placeX_[slot], placeY_[slot], placeZ_[slot]); }
  struct Pose {
    glm::vec3 scale;
    bool root;  // no parent
    bool destroying;
    bool more;  // another slot of the same transform follows (nextOnObject_)
  };
  struct Local {  // the collider's settings as last pushed
    glm::vec3 center;
    glm::vec3 half;  // a box's half edges, or a sphere's radius in x
    uint8_t shape;   // ColliderShape
    bool trigger;
  };
  void Refresh(uint32_t slot);
  static float LocalReach(const Local& local, const glm::vec3& scale);

  // ---- the step ----
  struct Bounds {  // on the ground plane
    float minX, minZ, maxX, maxZ;
  };
  struct Trig {  // a trigger as placed this step, by its index in the step's list
    uint32_t slot;
    uint32_t seq;
    uint8_t layer;
    bool ignores;
    bool big;  // left out of the grid
    Bounds bounds;
  };
  void PlaceTriggers();
  void ChooseCellSize();
  void BuildGrid();
  void MarkTrigger(size_t ti, uint64_t bit);
  void MarkUpright(size_t ti, uint64_t bit, int32_t z0, int32_t z1);  // a box turned about the vertical alone
  void MarkRow(int32_t z, int32_t x0, int32_t x1, uint64_t bit);       // cells x0 ..= x1 of row z
  uint64_t CellsUnder(const Bounds& b) const;
  void FindPairs();
  // Where a lazy collider no larger than a cell lies in the grid: its cell, -1 off the grid,
  // kNotSmall for any other collider.
  static constexpr int32_t kNotSmall = -2;
  int32_t CellOf(uint32_t slot) const;
  [[gnu::noinline]] void Visit(uint32_t slot);  // one collider of FindPairs, as the four-wide pass does
  // The four-wide pass over every slot, on a grid of `Cell` bits, with or without triggers
  // left out of the grid; it lists the lazy colliders that have candidates in `lazyList_`.
  template <class Cell, bool kBig>
  void ScanLazy(const Cell* grid);
  uint64_t GridCell(size_t cell) const { return narrowGrid_ ? grid32_[cell] : grid_[cell]; }
  void QueryExact(uint32_t slot);
  // Tests a lazy collider against its candidates, or lists it with each of them for TestBucket.
  // `fewTriggers`: there are no more than 64, one bit each.
  void TestLazy(uint32_t slot, uint64_t candidates, bool fewTriggers);
  // Tests the round colliders listed with trigger `ti`, writing the contacts found from `out` on.
  void TestBucket(size_t ti, Contact*& out);
  [[gnu::noinline]] void TestLazyAnyway(uint32_t slot, uint64_t candidates);  // not round, or far out
  // Whether the collider at `slot`, placed through its transform, meets trigger `ti`.
  [[gnu::noinline]] bool Settle(uint32_t slot, size_t ti);
  // Pairs `slot` with each trigger named by `candidates`, registered after `afterSeq`, whose
  // layer it touches and whose shape `meets` says it touches.
  template <class Meets>
  void ForCandidates(uint32_t slot, uint64_t candidates, uint32_t afterSeq, Meets&& meets);
  void TestCandidates(uint32_t slot, const WorldShape& shape, uint64_t candidates, uint32_t afterSeq);
  void TestTriggerPairs();
  bool PlaceShape(uint32_t slot, WorldShape& out) const;
  void AddPair(uint32_t a, uint32_t b);
  void SortContacts();  // current_, by key
  bool HasContact(uint64_t key) const;
  void Renumber();

  std::vector<Proxy> proxies_;
  std::vector<uint32_t> freeSlots_;
  size_t live_ = 0;
  uint32_t nextSeq_ = 1;

  // By slot, kept current by the pushes.
  // A lazy collider's position by axis, so that the pass over every slot loads x, z and reach
  // of four at once and never y; and how far its shape reaches from there (with a margin for
  // rounding). Any other mode has a reach that never passes for small (infinite or not a number).
  std::vector<float> placeX_, placeY_, placeZ_, reaches_;
  std::vector<float> radii_;     // a lazy sphere round its position: its radius; else not a number
  std::vector<uint8_t> layers_;  // 0..31
  std::vector<Mode> modes_;
  std::vector<Pose> poses_;
  std::vector<Local> locals_;
  std::vector<uint8_t> ignores_;        // it has (or had) pairs it ignores
  std::vector<uint32_t> nextOnObject_;  // the next slot of the same transform, or kNoSlot
  std::vector<uint32_t> triggerSlots_;  // every slot in Trigger mode, in no order
  std::vector<uint32_t> seqs_;          // the proxies' registration numbers, packed for the step
  uint32_t layerMask_[32];              // bit b of entry a: layers a and b touch
  bool layersFiltered_ = false;         // some pair of layers is ignored

  // Per step; kept between steps so that a step allocates nothing.
  std::vector<Trig> trigs_;
  std::vector<WorldShape> trigShapes_;
  // The same triggers laid out for a round plain collider's test, four lanes at a time
  // (x, y, z and a lane that never decides anything).
  struct alignas(16) Probe {
    float lo[4], hi[4];  // bounds
    float center[4];
    float axisX[4], axisY[4], axisZ[4];  // a box's axes by component: lane i is axis i
    float half[4];                       // a box's half extents along them
    float radius;                        // a sphere's
    bool box;
  };
  std::vector<Probe> probes_;
  std::vector<float> sizeScratch_;
  std::vector<WorldShape> exactScratch_;  // one shape: see Settle
  uint32_t exactSlot_ = kNoSlot;          // whose shape it holds this step
  bool exactFinite_ = false;
  // The lazy colliders that have candidates and those candidates, `lazyCount_` entries of one
  // word each (two on a grid of 64-bit cells): written for every slot without a branch,
  // kept only for the few that name a trigger, so the list has room for every slot.
  std::vector<uint64_t> lazyList_;
  size_t lazyCount_ = 0;
  bool fourLane_ = kFourLane;         // SetFourLane
  std::vector<uint32_t> rareGroups_;  // ScanLazy: the first slots of the groups it visits one by one
  std::vector<std::vector<uint32_t>> buckets_;  // by trigger: the round lazy colliders to test
  std::vector<Contact> pairScratch_;            // TestBucket's contacts, before they join current_
  uint64_t allBits_ = 0;                                    // a bit for every placed trigger
  uint64_t bigBits_ = 0;                                    // those left out of the grid
  uint64_t touches_[32]{};  // by layer: the bits of the triggers that layer may touch
  // The grid: bit (i % 64) of a cell stands for trigger i, marked where the trigger's
  // outline, widened by `gridGrow_`, covers the cell. `gridSpans_` lists the runs of cells
  // marked, to clear them for the next step. Up to 32 triggers it has cells of 32 bits
  // (`grid32_`), half the memory the pass over every collider reads from.
  std::vector<uint64_t> grid_;
  std::vector<uint32_t> grid32_;
  bool narrowGrid_ = false;
  std::vector<float> rowSpans_;  // MarkTrigger: per row of cells, the outline's span in x
  std::vector<uint32_t> gridSpans_;  // pairs of flat cell indices: first, one past the last
  int32_t gridW_ = 0, gridH_ = 0;
  float gridMinX_ = 0.0f, gridMinZ_ = 0.0f, gridInv_ = 1.0f, gridGrow_ = 0.0f;
  float lazyLimit_ = -1.0f;  // a lazy collider reaching no further is decided by one cell
  float cellSize_ = 1.0f;
  float fixedCellSize_ = 0.0f;
  float typicalReach_ = 0.0f;  // of the lazy colliders, re-measured now and then
  int64_t stepsSinceSizing_ = -1;

  // Delivery. Which behaviours are on each collider's object, as of a version of its component
  // list, so delivering a contact neither casts nor visits every component every step; and
  // which component types are behaviours that hear contacts.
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
  struct Tag {
    ObjectHandle object;
    const std::type_info* type = nullptr;
  };
  static const Tag& TagOf(const Collider& c);
  static void SetTag(const Collider& c, const Tag& tag);
  std::vector<Tag> tags_;  // by slot: see ContactTag
  std::vector<Behaviour*> scratchListeners_;
  std::vector<std::pair<const std::type_info*, uint8_t>> listenerTypes_;
  struct KnownType {  // listenerTypes_ entries lately asked for, by the type's address
    const std::type_info* type = nullptr;
    uint8_t kinds = 0;
  };
  KnownType recentTypes_[64];

  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> current_;
  std::vector<Contact> sortScratch_;
  std::vector<Event> queue_;
  size_t cursor_ = 0;
  bool draining_ = false;
  // The collider the running contact callbacks name as the other side, while it is registered
  // at `heardSlot_` of `heardWorld_`: ContactTag answers for it from the slot, which the
  // delivery has at hand, and leaves the collider itself (cold, all over memory) unread.
  static inline const Collider* heardOther_ = nullptr;
  static inline PhysicsWorld* heardWorld_ = nullptr;
  static inline uint32_t heardSlot_ = 0;
  uint64_t removals_ = 0;  // contacts ended outside a step's merge
  uint64_t pairEnds_ = 0;  // of those, ended by pair with both colliders staying
};

}  // namespace engine
