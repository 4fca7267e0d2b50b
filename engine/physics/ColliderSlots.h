// What a physics world keeps of each registered collider, by slot: who it is, its root pose,
// layer and settings as last pushed, and where the step finds it (its mode, position and reach)
// in flat arrays, so that the step visits no collider that is nowhere near a trigger.
// The world's pieces read these arrays directly; only the world writes the registrations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

class Collider;
class Transform;
struct WorldShape;

class ColliderSlots {
 public:
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  // Registration numbers are packed into pair keys: they are renumbered before they reach this.
  static constexpr uint32_t kSeqLimit = 0xFFFFFFF0u;

  struct Proxy {
    Collider* collider = nullptr;  // null: free slot
    Transform* transform = nullptr;
    uint32_t seq = 0;  // registration order
    uint32_t contacts = 0;
    ObjectHandle handle;  // the collider's, so an exit can name it without visiting it
  };
  enum class Mode : uint8_t {
    None,     // free, or its collider or object is being destroyed
    Lazy,     // plain, on a root: placed from the kept pose
    Exact,    // plain, under a parent: placed through its transform every step
    Trigger,  // placed through its transform every step
  };
  struct Pose {
    glm::vec3 scale;
    bool root;  // no parent
    bool destroying;
    bool more;  // another slot of the same transform follows (nextOnObject)
  };
  struct Local {  // the collider's settings as last pushed
    glm::vec3 center;
    glm::vec3 half;  // a box's half edges, or a sphere's radius in x
    uint8_t shape;   // ColliderShape
    bool trigger;
  };

  ColliderSlots();

  size_t Size() const { return proxies.size(); }
  // A slot for `c` (a freed one first) under the next registration number, its pose and
  // settings still to be pushed.
  uint32_t Take(Collider& c);
  // The slot's collider has left: its number is gone and the slot may be taken again.
  void Free(uint32_t slot);
  // Numbers every registered collider again from 1, in the same order: only after four
  // billion registrations.
  void Renumber();

  void SetPosition(uint32_t slot, const glm::vec3& p) {
    placeX[slot] = p.x, placeY[slot] = p.y, placeZ[slot] = p.z;
  }
  glm::vec3 Position(uint32_t slot) const { return glm::vec3(placeX[slot], placeY[slot], placeZ[slot]); }
  void SetNext(uint32_t slot, uint32_t next) {  // nextOnObject and the pose's mark
    nextOnObject[slot] = next;
    poses[slot].more = next != kNoSlot;
  }
  // Works out the slot's mode, reach and radius from its pose and settings.
  void Refresh(uint32_t slot);
  static float LocalReach(const Local& local, const glm::vec3& scale);
  // The collider's shape as its transform places it now; false when it lies out of bounds
  // (at infinity, say), where it touches nothing.
  bool PlaceShape(uint32_t slot, WorldShape& out) const;

  static uint8_t LayerIndex(int layer) { return static_cast<uint8_t>(layer >= 0 && layer < 32 ? layer : 0); }
  void IgnoreLayers(int layerA, int layerB, bool ignore);
  bool IgnoresLayers(int layerA, int layerB) const;

  std::vector<Proxy> proxies;
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
  uint32_t nextSeq = 1;

  // A lazy collider's position by axis, so that the pass over every slot loads x, z and reach
  // of four at once and never y; and how far its shape reaches from there (with a margin for
  // rounding). Any other mode has a reach that never passes for small (infinite or not a number).
  std::vector<float> placeX, placeY, placeZ, reaches;
  std::vector<float> radii;     // a lazy sphere round its position: its radius; else not a number
  std::vector<uint8_t> layers;  // 0..31
  std::vector<Mode> modes;
  std::vector<Pose> poses;
  std::vector<Local> locals;
  std::vector<uint8_t> ignores;        // it has (or had) pairs it ignores
  std::vector<uint32_t> nextOnObject;  // the next slot of the same transform, or kNoSlot
  std::vector<uint32_t> triggerSlots;  // every slot in Trigger mode, in no order
  std::vector<uint32_t> seqs;          // the proxies' registration numbers, packed for the step
  uint32_t layerMask[32];              // bit b of entry a: layers a and b touch
  bool layersFiltered = false;         // some pair of layers is ignored
};

}  // namespace engine
