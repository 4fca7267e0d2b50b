// The scene's trigger world: after each fixed step it finds overlapping colliders where
// at least one is a trigger and delivers enter (first step of a contact), stay (each
// following step) and exit (when they part) to every behaviour on both objects.
//
// A collider that is disabled or whose object is deactivated ends its contacts at once
// with exits on both sides; one that is destroyed ends them silently on its own side.
// Order is fixed: contacts sorted by the colliders' registration order. Callbacks may
// destroy, deactivate or add colliders; what they end is never delivered afterwards.
//
// Each registered collider's root pose (position, scale, whether it has a parent) and
// layer are kept here in flat arrays, pushed by its transform and game object when they
// change, so the step reads a plain collider's placement without visiting its transform.
//
// Broadphase: a uniform hash grid on the ground plane (x, z) holding the triggers; every
// collider looks up the cells its bounds cover. The cell edge follows the typical sizes;
// colliders far larger than a cell skip the grid and are tested against the triggers
// (or every collider) directly. A plain (non-trigger) collider on a root object is first
// bounded from its position, scale and size alone; only when that bound meets a trigger it
// may touch is its exact shape placed through the transform's matrix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/Object.h"

namespace engine {

class Collider;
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

  // Grid cell edge in world units; 0 (the default) chooses it from the colliders' sizes.
  void SetCellSize(float size);
  float CellSize() const { return cellSize_; }

  size_t ColliderCount() const { return live_; }
  size_t ContactCount() const { return contacts_.size(); }
  // Whether the two are in contact as of the last step.
  bool IsTouching(const Collider& a, const Collider& b) const;

 private:
  friend class Collider;
  friend class Transform;
  friend class GameObject;
  friend class Scene;

  // Pushed by the transform (its pose or parent changed), the game object (its layer) and
  // the scene (destruction).
  void PoseChanged(const Transform& t);
  void LayerChanged(const Transform& t);
  // Marked for destruction (the collider or its object): it takes no part from now on.
  void Destroying(const Transform& t);
  void Destroying(Collider& c);
  struct Pose {
    glm::vec3 position;  // local, which is world for a root
    glm::vec3 scale;
    bool root;  // no parent
    bool destroying;
    uint8_t shape;  // ColliderShape
  };
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  void Link(uint32_t slot, Transform& t);
  void Unlink(uint32_t slot, Transform& t);

  struct Proxy {
    Collider* collider = nullptr;  // null: free slot
    Transform* transform = nullptr;
    uint32_t seq = 0;  // registration order
    uint32_t contacts = 0;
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
  // its contact and holds references instead.
  struct Event {
    EventKind kind;
    uint64_t key;
    uint32_t a, b;
    Ref<Collider> exitA, exitB;
  };
  struct Cell {
    uint64_t key;
    uint32_t stamp;
    uint32_t begin, count, fill;
  };

  void Register(Collider& c);
  void Unregister(Collider& c);
  void EndContact(Collider& a, Collider& b);
  void PushExit(const Contact& k);
  void Drain();
  void Deliver(Collider& self, Collider& other, EventKind kind);

  struct Bounds;
  void UpdateShapes();
  static bool RootBounds(const Collider& c, const Pose& t, Bounds& out);
  bool PlaceShape(uint32_t slot);
  bool NearTrigger(uint32_t q) const;
  void BuildCoverage();
  bool Covered(uint32_t q) const;
  bool CoveredWide(uint32_t q, uint32_t touches) const;
  void ChooseCellSize();
  void BuildGrid();
  void FindPairs();
  void TestPair(uint32_t a, uint32_t b);
  void AddPair(uint32_t a, uint32_t b);
  void CellRange(uint32_t slot, int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) const;
  const Cell* FindCell(uint64_t key) const;
  Cell& InsertCell(uint64_t key);
  bool HasContact(uint64_t key) const;
  void Renumber();

  std::vector<Proxy> proxies_;
  std::vector<uint32_t> freeSlots_;
  size_t live_ = 0;
  uint32_t nextSeq_ = 1;

  // Per-step data, indexed by slot; kept between steps so a step allocates nothing.
  struct Bounds {  // ground-plane bounds, kept apart from the shapes for a compact grid pass
    float minX, minZ, maxX, maxZ;
  };
  std::vector<Pose> poses_;            // by slot, kept current by PoseChanged
  std::vector<uint32_t> nextOnObject_;  // the next slot of the same transform, or kNoSlot
  std::vector<uint8_t> slotLayers_;     // by slot, kept current by LayerChanged (0..31)
  std::vector<WorldShape> shapes_;
  std::vector<Bounds> bounds_;
  std::vector<uint8_t> flags_;
  uint32_t layerMask_[32];        // bit b of entry a: layers a and b touch
  bool layersFiltered_ = false;   // some pair of layers is ignored
  std::vector<uint32_t> active_;  // slots taking part this step
  std::vector<uint32_t> smallTriggers_;
  std::vector<uint32_t> bigTriggers_;
  std::vector<Cell> cells_;  // open addressing, power-of-two size
  std::vector<uint32_t> usedCells_;
  std::vector<uint32_t> cellItems_;
  std::vector<float> sizeScratch_;
  // Which trigger layers reach each cell of a coarse dense grid over the small triggers,
  // widened by a cell and following a box's turned outline
  // (bit l: a trigger of layer l; bit 0 stands for all when layers are not filtered), and
  // those the big triggers reach anywhere: one look-up rules out most plain colliders.
  std::vector<uint32_t> coverage_;
  float coverMinX_ = 0.0f, coverMinZ_ = 0.0f, coverInv_ = 1.0f;
  float coverReach_ = 0.0f;  // how far every trigger is widened in the grid
  int32_t coverW_ = 0, coverH_ = 0;
  uint32_t bigLayers_ = 0;
  uint32_t stamp_ = 0;
  float cellSize_ = 1.0f;
  float invCell_ = 1.0f;
  float fixedCellSize_ = 0.0f;
  int64_t stepsSinceSizing_ = -1;
  size_t triggersAtSizing_ = 0;

  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> current_;
  std::vector<Event> queue_;
  size_t cursor_ = 0;
  bool draining_ = false;
  uint64_t removals_ = 0;  // contacts ended outside a step's merge
};

}  // namespace engine
