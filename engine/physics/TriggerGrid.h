// The broadphase of a trigger world. Triggers are few: each step they are placed exactly and
// marked in a dense grid on the ground plane (x, z), widened by a cell, each cell holding a bit
// per trigger (bit i % 64 for trigger i). A plain collider no larger than a cell then learns
// from the one cell under its position which triggers may touch it. Triggers far larger than
// the others skip the grid and are tried by all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderSlots.h"

namespace engine {

class TriggerGrid {
 public:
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

  // Preferred cell edge; 0 chooses it from the triggers' and colliders' sizes.
  void SetCellSize(float size);
  float CellSize() const { return cellSize_; }

  // Places this step's triggers: every registered one within bounds.
  void Place(const ColliderSlots& slots);
  // The same by hand, one trigger at a time from Clear, then Placed.
  void Clear();
  void Add(uint32_t slot, uint32_t seq, uint8_t layer, bool ignores, const WorldShape& shape);
  void Placed();

  // Measures the lazy colliders' sizes now and then (the cell follows them), then marks the
  // placed triggers.
  void Build(const ColliderSlots& slots);
  // Marks the placed triggers in a new grid, with the layer filter `layerMask` (see ColliderSlots).
  void Mark(const uint32_t* layerMask, bool layersFiltered);

  size_t Count() const { return trigs_.size(); }
  const std::vector<Trig>& Trigs() const { return trigs_; }
  const std::vector<WorldShape>& Shapes() const { return trigShapes_; }
  const Probe& ProbeOf(size_t ti) const { return probes_[ti]; }

  // A bit for every placed trigger; those left out of the grid; by layer, those it may touch.
  uint64_t AllBits() const { return allBits_; }
  uint64_t BigBits() const { return bigBits_; }
  uint64_t Touches(uint8_t layer) const { return touches_[layer]; }
  const uint64_t* TouchesByLayer() const { return touches_; }

  // The grid: `Width()` by `Height()` cells from (MinX, MinZ), a cell `1 / Inverse()` wide, and
  // one empty cell past the last. Up to 32 triggers its cells have 32 bits (Narrow), half the
  // memory the pass over every collider reads from.
  bool Narrow() const { return narrowGrid_; }
  const uint32_t* Cells32() const { return grid32_.data(); }
  const uint64_t* Cells64() const { return grid_.data(); }
  uint64_t Cell(size_t cell) const { return narrowGrid_ ? grid32_[cell] : grid_[cell]; }
  int32_t Width() const { return gridW_; }
  int32_t Height() const { return gridH_; }
  float MinX() const { return gridMinX_; }
  float MinZ() const { return gridMinZ_; }
  float Inverse() const { return gridInv_; }
  // A lazy collider reaching no further from its position is decided by the cell under it.
  float LazyLimit() const { return lazyLimit_; }
  // The triggers marked in the cells under `b`: all of them where that is too many cells.
  uint64_t CellsUnder(const Bounds& b) const;

 private:
  void ChooseCellSize(const ColliderSlots& slots);
  void MarkTrigger(size_t ti, uint64_t bit);
  void MarkUpright(size_t ti, uint64_t bit, int32_t z0, int32_t z1);  // a box turned about the vertical alone
  void MarkRow(int32_t z, int32_t x0, int32_t x1, uint64_t bit);      // cells x0 ..= x1 of row z

  std::vector<Trig> trigs_;
  std::vector<WorldShape> trigShapes_;
  std::vector<Probe> probes_;
  std::vector<float> sizeScratch_;
  uint64_t allBits_ = 0;
  uint64_t bigBits_ = 0;
  uint64_t touches_[32]{};
  // Bit (i % 64) of a cell stands for trigger i, marked where the trigger's outline, widened
  // by `gridGrow_`, covers the cell. `gridSpans_` lists the runs of cells marked, to clear
  // them for the next step.
  std::vector<uint64_t> grid_;
  std::vector<uint32_t> grid32_;
  bool narrowGrid_ = false;
  std::vector<float> rowSpans_;      // MarkTrigger: per row of cells, the outline's span in x
  std::vector<uint32_t> gridSpans_;  // pairs of flat cell indices: first, one past the last
  int32_t gridW_ = 0, gridH_ = 0;
  float gridMinX_ = 0.0f, gridMinZ_ = 0.0f, gridInv_ = 1.0f, gridGrow_ = 0.0f;
  float lazyLimit_ = -1.0f;
  float cellSize_ = 1.0f;
  float fixedCellSize_ = 0.0f;
  float typicalReach_ = 0.0f;  // of the lazy colliders, re-measured now and then
  size_t lazyCount_ = 0;       // and how many there were
  int64_t stepsSinceSizing_ = -1;
};

}  // namespace engine
