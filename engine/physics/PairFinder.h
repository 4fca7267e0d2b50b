// The narrowphase of a trigger world: which registered colliders meet which placed triggers
// this step, each pair once with at least one trigger, found through the trigger grid. A plain
// collider on a root object no larger than a cell is decided by the cell under its position
// alone, the pass over every slot taking four at a time; the round ones among those near a
// trigger are tested trigger by trigger, four at a time. Everything else is placed exactly.
//
// The four-lane paths (SSE2) have plain versions that decide exactly alike: SetFourLane(false)
// takes those, for comparing the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderSlots.h"
#include "engine/physics/ContactList.h"
#include "engine/physics/FourLane.h"
#include "engine/physics/TriggerGrid.h"

namespace engine {

class PairFinder {
 public:
  void SetFourLane(bool on) { fourLane_ = on && physics::kFourLane; }
  bool FourLane() const { return fourLane_; }

  // Appends to `found` every contact of this step, in no particular order, on a grid built
  // for this step's triggers (at least one).
  void Find(const ColliderSlots& slots, const TriggerGrid& grid, std::vector<Contact>& found);

 private:
  void FindPairs();
  void TestTriggerPairs();
  // Where a lazy collider no larger than a cell lies in the grid: its cell, -1 off the grid,
  // kNotSmall for any other collider.
  static constexpr int32_t kNotSmall = -2;
  int32_t CellOf(uint32_t slot) const;
  [[gnu::noinline]] void Visit(uint32_t slot);  // one collider of FindPairs, as the four-wide pass does
  // The four-wide pass over every slot, on a grid of `Cell` bits, with or without triggers
  // left out of the grid; it lists the lazy colliders that have candidates in `lazyList_`.
  template <class Cell, bool kBig>
  void ScanLazy(const Cell* grid);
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
  void AddPair(uint32_t a, uint32_t b);

  // What the running Find works on.
  const ColliderSlots* slots_ = nullptr;
  const TriggerGrid* grid_ = nullptr;
  std::vector<Contact>* found_ = nullptr;

  // Kept between steps so that a step allocates nothing.
  std::vector<WorldShape> exactScratch_ = std::vector<WorldShape>(1);  // one shape: see Settle
  uint32_t exactSlot_ = ColliderSlots::kNoSlot;                        // whose shape it holds this step
  bool exactFinite_ = false;
  // The lazy colliders that have candidates and those candidates, `lazyCount_` entries of one
  // word each (two on a grid of 64-bit cells): written for every slot without a branch,
  // kept only for the few that name a trigger, so the list has room for every slot.
  std::vector<uint64_t> lazyList_;
  size_t lazyCount_ = 0;
  bool fourLane_ = physics::kFourLane;
  std::vector<uint32_t> rareGroups_;  // ScanLazy: the first slots of the groups it visits one by one
  std::vector<std::vector<uint32_t>> buckets_;  // by trigger: the round lazy colliders to test
  std::vector<Contact> pairScratch_;            // TestBucket's contacts, before they join the found
};

}  // namespace engine
