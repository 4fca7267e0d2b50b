#include "engine/physics/TriggerGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/Limits.h"

namespace engine {
namespace {

constexpr int64_t kResizeEvery = 64;  // steps between measuring the colliders' sizes again
constexpr int32_t kGridCells = 512;   // most cells along either axis of the grid
// About how many cells the triggers' bounds may cover: a cell for every kCollidersPerCell lazy
// colliders, within these limits.
constexpr float kCellBudget = 4096.0f, kLeastCellBudget = 64.0f, kCollidersPerCell = 3.0f;
constexpr float kBigFactor = 32.0f;  // a trigger this many times the median size skips the grid
constexpr int64_t kWideCells = 256;  // a shape over more cells than this tries every trigger

float Quantile(std::vector<float>& v, float q) {
  if (v.empty()) return 0.0f;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(static_cast<float>(v.size() - 1) * q);
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

}  // namespace

void TriggerGrid::SetCellSize(float size) {
  fixedCellSize_ = std::isfinite(size) && size > 0 ? size : 0.0f;
  stepsSinceSizing_ = -1;
}

void TriggerGrid::Place(const ColliderSlots& slots) {
  trigs_.clear();
  trigShapes_.resize(slots.triggerSlots.size());
  for (uint32_t slot : slots.triggerSlots) {
    WorldShape& w = trigShapes_[trigs_.size()];
    if (!slots.PlaceShape(slot, w)) continue;
    trigs_.push_back(Trig{slot, slots.proxies[slot].seq, slots.layers[slot], slots.ignores[slot] != 0, false,
                          Bounds{w.aabbMin.x, w.aabbMin.z, w.aabbMax.x, w.aabbMax.z}});
  }
  Placed();
}

void TriggerGrid::Clear() {
  trigs_.clear();
  trigShapes_.clear();
}

void TriggerGrid::Add(uint32_t slot, uint32_t seq, uint8_t layer, bool ignores, const WorldShape& w) {
  trigShapes_.resize(trigs_.size());
  trigShapes_.push_back(w);
  trigs_.push_back(
      Trig{slot, seq, layer, ignores, false, Bounds{w.aabbMin.x, w.aabbMin.z, w.aabbMax.x, w.aabbMax.z}});
}

void TriggerGrid::Placed() {
  probes_.resize(trigs_.size());
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < trigs_.size(); ++i) {
    const WorldShape& w = trigShapes_[i];
    Probe& p = probes_[i];
    p = Probe{{w.aabbMin.x, w.aabbMin.y, w.aabbMin.z, -kInf},
              {w.aabbMax.x, w.aabbMax.y, w.aabbMax.z, kInf},
              {w.center.x, w.center.y, w.center.z, 0.0f},
              {w.axes[0].x, w.axes[1].x, w.axes[2].x, 0.0f},
              {w.axes[0].y, w.axes[1].y, w.axes[2].y, 0.0f},
              {w.axes[0].z, w.axes[1].z, w.axes[2].z, 0.0f},
              {w.halfExtents.x, w.halfExtents.y, w.halfExtents.z, 0.0f},
              w.radius,
              w.kind == ColliderShape::Box};
  }
}

void TriggerGrid::Build(const ColliderSlots& slots) {
  ChooseCellSize(slots);
  Mark(slots.layerMask, slots.layersFiltered);
}

void TriggerGrid::ChooseCellSize(const ColliderSlots& slots) {
  // The cell also follows the plain colliders: one no larger than a cell needs a single
  // look-up, so most should be. Their sizes change slowly; they are measured now and then.
  if (fixedCellSize_ > 0 || (stepsSinceSizing_ >= 0 && stepsSinceSizing_ < kResizeEvery)) {
    ++stepsSinceSizing_;
    return;
  }
  stepsSinceSizing_ = 0;
  sizeScratch_.clear();
  for (uint32_t s = 0; s < slots.modes.size(); ++s) {
    const float reach = slots.reaches[s];
    if (slots.modes[s] == ColliderSlots::Mode::Lazy && reach <= physics::kCoordLimit)
      sizeScratch_.push_back(reach);
  }
  lazyCount_ = sizeScratch_.size();
  typicalReach_ = Quantile(sizeScratch_, 0.9f);
}

void TriggerGrid::Mark(const uint32_t* layerMask, bool layersFiltered) {
  for (size_t i = 0; i + 1 < gridSpans_.size(); i += 2) {
    if (narrowGrid_) {
      std::fill(grid32_.begin() + gridSpans_[i], grid32_.begin() + gridSpans_[i + 1], uint32_t{0});
    } else {
      std::fill(grid_.begin() + gridSpans_[i], grid_.begin() + gridSpans_[i + 1], uint64_t{0});
    }
  }
  gridSpans_.clear();
  const size_t count = trigs_.size();
  narrowGrid_ = count <= 32;
  allBits_ = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;

  // Which triggers each layer may touch.
  uint64_t byLayer[32] = {};
  for (size_t i = 0; i < count; ++i) byLayer[trigs_[i].layer] |= uint64_t{1} << (i & 63);
  for (int l = 0; l < 32; ++l) {
    if (!layersFiltered) {
      touches_[l] = allBits_;
      continue;
    }
    uint64_t bits = 0;
    for (uint32_t m = layerMask[l]; m; m &= m - 1) bits |= byLayer[std::countr_zero(m)];
    touches_[l] = bits;
  }

  // Triggers far larger than the typical one would coarsen the grid for all: they stay out.
  auto extent = [](const Bounds& b) { return std::max(b.maxX - b.minX, b.maxZ - b.minZ); };
  sizeScratch_.clear();
  for (const Trig& t : trigs_) sizeScratch_.push_back(extent(t.bounds));
  const float bigSize = Quantile(sizeScratch_, 0.5f) * kBigFactor;
  bigBits_ = 0;
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
  float area = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    Trig& t = trigs_[i];
    t.big = extent(t.bounds) > bigSize;
    if (t.big) {
      bigBits_ |= uint64_t{1} << (i & 63);
      continue;
    }
    minX = std::min(minX, t.bounds.minX);
    minZ = std::min(minZ, t.bounds.minZ);
    maxX = std::max(maxX, t.bounds.maxX);
    maxZ = std::max(maxZ, t.bounds.maxZ);
    area += (t.bounds.maxX - t.bounds.minX) * (t.bounds.maxZ - t.bounds.minZ);
  }
  gridW_ = gridH_ = 0;
  if (grid_.empty()) grid_.push_back(0);
  if (grid32_.empty()) grid32_.push_back(0);
  lazyLimit_ = std::numeric_limits<float>::max();  // no grid: every lazy collider tries the big ones
  if (minX > maxX) return;

  // Fine enough to follow the triggers' outlines, coarse enough that marking them costs
  // less than the tests it saves, and never so fine that the grid grows past its limit.
  const float far = std::max({std::abs(minX), std::abs(maxX), std::abs(minZ), std::abs(maxZ)});
  // A cell of exactly the typical reach would leave the typical collider just past the lazy
  // limit below (the cell less the rounding), and every one of them to the exact query: the
  // cell is that much wider.
  const float typical = typicalReach_ * 1.01f + far * 4e-5f;
  // Marking costs by the cell, and the candidates a larger cell lets through cost by the
  // collider near a trigger: with few colliders about (a round's swarms are mostly small),
  // fewer and larger cells cost less. Which pairs touch is decided alike at any cell size.
  const float budget =
      std::clamp(static_cast<float>(lazyCount_) / kCollidersPerCell, kLeastCellBudget, kCellBudget);
  float cell = fixedCellSize_ > 0 ? fixedCellSize_ : std::max({std::sqrt(area / budget), typical, 1e-3f});
  const float rounding = far * 4e-6f;  // some ulps of the largest coordinate
  cell = std::max({cell, (maxX - minX) / (kGridCells - 8), (maxZ - minZ) / (kGridCells - 8), rounding});
  // Every trigger is widened by a cell and the rounding: a collider reaching no further than
  // a cell from its centre is then decided by the cell of its centre alone.
  const float grow = cell * 1.01f + rounding;
  cellSize_ = cell;
  gridGrow_ = grow;
  gridInv_ = 1.0f / cell;
  gridMinX_ = minX - grow;
  gridMinZ_ = minZ - grow;
  gridW_ = std::min(kGridCells, static_cast<int32_t>((maxX + grow - gridMinX_) * gridInv_) + 1);
  gridH_ = std::min(kGridCells, static_cast<int32_t>((maxZ + grow - gridMinZ_) * gridInv_) + 1);
  // The rounding of a lazy collider's exact centre grows with its distance from the origin,
  // at most the grid's far corner for one inside it.
  lazyLimit_ = cell - 2.0f * (far + grow) * 1e-5f;
  const size_t cells = static_cast<size_t>(gridW_) * static_cast<size_t>(gridH_);
  // And the empty cell past the grid.
  if (narrowGrid_ && grid32_.size() < cells + 1) grid32_.resize(cells + 1, 0);
  if (!narrowGrid_ && grid_.size() < cells + 1) grid_.resize(cells + 1, 0);
  for (size_t i = 0; i < count; ++i) {
    if (!trigs_[i].big) MarkTrigger(i, uint64_t{1} << (i & 63));
  }
}

void TriggerGrid::MarkTrigger(size_t ti, uint64_t bit) {
  const Bounds& b = trigs_[ti].bounds;
  const WorldShape& w = trigShapes_[ti];
  const float grow = gridGrow_, cell = cellSize_;
  auto column = [&](float x) {
    return std::clamp(static_cast<int32_t>((x - gridMinX_) * gridInv_), 0, gridW_ - 1);
  };
  auto row = [&](float z) {
    return std::clamp(static_cast<int32_t>((z - gridMinZ_) * gridInv_), 0, gridH_ - 1);
  };
  auto mark = [&](int32_t z, int32_t x0, int32_t x1) { MarkRow(z, x0, x1, bit); };
  const int32_t z0 = row(b.minZ - grow), z1 = row(b.maxZ + grow);
  if (w.kind != ColliderShape::Box) {
    const int32_t x0 = column(b.minX - grow), x1 = column(b.maxX + grow);
    for (int32_t z = z0; z <= z1; ++z) mark(z, x0, x1);
    return;
  }
  if (w.axes[1].x == 0.0f && w.axes[1].z == 0.0f) {
    MarkUpright(ti, bit, z0, z1);
    return;
  }
  // A turned box covers much less than its bounds: per row of cells, the span of its
  // ground outline within the row (widened), from its corners and its edges' crossings.
  float cx[8], cz[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c = w.center + w.axes[0] * (i & 1 ? w.halfExtents.x : -w.halfExtents.x) +
                        w.axes[1] * (i & 2 ? w.halfExtents.y : -w.halfExtents.y) +
                        w.axes[2] * (i & 4 ? w.halfExtents.z : -w.halfExtents.z);
    cx[i] = c.x;
    cz[i] = c.z;
  }
  // The edges that cross rows, each from its lower end; the level ones end at corners. A box
  // turned about the vertical alone has its top edges right above its bottom ones: each
  // outline edge is kept once.
  struct Edge {
    float z0, z1, x0, slope;
  };
  Edge edges[12];
  int edgeCount = 0;
  for (int i = 0; i < 8; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      const int j = i | (1 << axis);
      if (j == i || cz[i] == cz[j]) continue;  // each edge once, from its lower corner
      const int lower = cz[i] < cz[j] ? i : j, upper = lower == i ? j : i;
      const Edge e{cz[lower], cz[upper], cx[lower], (cx[upper] - cx[lower]) / (cz[upper] - cz[lower])};
      if (std::none_of(edges, edges + edgeCount, [&](const Edge& o) {
            return o.z0 == e.z0 && o.z1 == e.z1 && o.x0 == e.x0 && o.slope == e.slope;
          }))
        edges[edgeCount++] = e;
    }
  }
  // Each corner and edge visits only the rows whose band (widened by `grow`) it may reach,
  // a row or two more for the rounding; the band test itself decides as before.
  const int32_t rows = z1 - z0 + 1;
  rowSpans_.resize(2 * static_cast<size_t>(rows));
  float* spanLo = rowSpans_.data();
  float* spanHi = spanLo + rows;
  std::fill(spanLo, spanHi, std::numeric_limits<float>::max());
  std::fill(spanHi, spanHi + rows, std::numeric_limits<float>::lowest());
  auto bandLo = [&](int32_t z) { return gridMinZ_ + static_cast<float>(z) * cell - grow; };
  auto bandHi = [&](int32_t z) { return gridMinZ_ + static_cast<float>(z + 1) * cell + grow; };
  auto rowsNear = [&](float from, float to, auto&& visit) {
    const float last = static_cast<float>(z1), first = static_cast<float>(z0);
    const int32_t a =
        static_cast<int32_t>(std::clamp((from - grow - gridMinZ_) * gridInv_ - 2.0f, first, last));
    const int32_t b =
        static_cast<int32_t>(std::clamp((to + grow - gridMinZ_) * gridInv_ + 2.0f, first, last));
    for (int32_t z = a; z <= b; ++z) visit(z, z - z0);
  };
  for (int i = 0; i < 8; ++i) {
    rowsNear(cz[i], cz[i], [&](int32_t z, int32_t r) {
      if (cz[i] >= bandLo(z) && cz[i] <= bandHi(z)) {
        spanLo[r] = std::min(spanLo[r], cx[i]);
        spanHi[r] = std::max(spanHi[r], cx[i]);
      }
    });
  }
  for (int k = 0; k < edgeCount; ++k) {
    const Edge& e = edges[k];
    rowsNear(e.z0, e.z1, [&](int32_t z, int32_t r) {
      const float from = std::max(e.z0, bandLo(z)), to = std::min(e.z1, bandHi(z));
      if (from > to) return;
      const float xa = e.x0 + (from - e.z0) * e.slope, xb = e.x0 + (to - e.z0) * e.slope;
      spanLo[r] = std::min({spanLo[r], xa, xb});
      spanHi[r] = std::max({spanHi[r], xa, xb});
    });
  }
  for (int32_t z = z0; z <= z1; ++z) {
    const int32_t r = z - z0;
    if (spanLo[r] <= spanHi[r]) mark(z, column(spanLo[r] - grow), column(spanHi[r] + grow));
  }
}

void TriggerGrid::MarkUpright(size_t ti, uint64_t bit, int32_t z0, int32_t z1) {
  // Its ground outline is the parallelogram of its four bottom corners (the top ones lie right
  // above them): per row, the outline's span within the row's band is that of its four edges
  // cut to the band, the one where each edge meets a band's edge worked out as MarkTrigger does.
  const WorldShape& w = trigShapes_[ti];
  float cx[4], cz[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = w.center + w.axes[0] * (i & 1 ? w.halfExtents.x : -w.halfExtents.x) +
                        w.axes[1] * -w.halfExtents.y +
                        w.axes[2] * (i & 2 ? w.halfExtents.z : -w.halfExtents.z);
    cx[i] = p.x;
    cz[i] = p.z;
  }
  struct Edge {
    float z0, z1, x0, x1, slope;  // from its lower end; a level one has no slope
  };
  Edge edges[4];
  constexpr int kEnds[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};  // corners one axis apart
  for (int k = 0; k < 4; ++k) {
    const int a = cz[kEnds[k][0]] <= cz[kEnds[k][1]] ? kEnds[k][0] : kEnds[k][1];
    const int b = a == kEnds[k][0] ? kEnds[k][1] : kEnds[k][0];
    edges[k] = {cz[a], cz[b], cx[a], cx[b], cz[b] > cz[a] ? (cx[b] - cx[a]) / (cz[b] - cz[a]) : 0.0f};
  }
  const float grow = gridGrow_, cell = cellSize_;
  auto column = [&](float x) {
    return std::clamp(static_cast<int32_t>((x - gridMinX_) * gridInv_), 0, gridW_ - 1);
  };
  for (int32_t z = z0; z <= z1; ++z) {
    const float bandLo = gridMinZ_ + static_cast<float>(z) * cell - grow;
    const float bandHi = gridMinZ_ + static_cast<float>(z + 1) * cell + grow;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Edge& e : edges) {
      const float from = std::max(e.z0, bandLo), to = std::min(e.z1, bandHi);
      if (from > to) continue;
      float xa, xb;
      if (e.z1 > e.z0) {
        xa = e.x0 + (from - e.z0) * e.slope;
        xb = e.x0 + (to - e.z0) * e.slope;
      } else {
        xa = e.x0;
        xb = e.x1;
      }
      lo = std::min({lo, xa, xb});
      hi = std::max({hi, xa, xb});
    }
    if (lo <= hi) MarkRow(z, column(lo - grow), column(hi + grow), bit);
  }
}

void TriggerGrid::MarkRow(int32_t z, int32_t x0, int32_t x1, uint64_t bit) {
  const uint32_t first = static_cast<uint32_t>(z * gridW_ + x0),
                 end = static_cast<uint32_t>(z * gridW_ + x1 + 1);
  if (narrowGrid_) {
    const uint32_t narrow = static_cast<uint32_t>(bit);
    for (uint32_t k = first; k < end; ++k) grid32_[k] |= narrow;
  } else {
    for (uint32_t k = first; k < end; ++k) grid_[k] |= bit;
  }
  gridSpans_.push_back(first);
  gridSpans_.push_back(end);
}

uint64_t TriggerGrid::CellsUnder(const Bounds& b) const {
  if (gridW_ == 0) return 0;
  const float fx0 = (b.minX - gridMinX_) * gridInv_, fx1 = (b.maxX - gridMinX_) * gridInv_;
  const float fz0 = (b.minZ - gridMinZ_) * gridInv_, fz1 = (b.maxZ - gridMinZ_) * gridInv_;
  // Wholly outside the grid: no trigger of the grid is there.
  if (fx1 < 0.0f || fz1 < 0.0f || fx0 >= static_cast<float>(gridW_) || fz0 >= static_cast<float>(gridH_))
    return 0;
  const int32_t x0 = std::max(0, static_cast<int32_t>(fx0)),
                x1 = std::min(gridW_ - 1, static_cast<int32_t>(fx1));
  const int32_t z0 = std::max(0, static_cast<int32_t>(fz0)),
                z1 = std::min(gridH_ - 1, static_cast<int32_t>(fz1));
  // Too many cells to visit: any trigger may be there.
  if ((int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1) > kWideCells) return allBits_;
  uint64_t bits = 0;
  for (int32_t z = z0; z <= z1; ++z) {
    const size_t row = static_cast<size_t>(z) * static_cast<size_t>(gridW_);
    for (int32_t x = x0; x <= x1; ++x) bits |= Cell(row + static_cast<size_t>(x));
  }
  return bits;
}

}  // namespace engine
