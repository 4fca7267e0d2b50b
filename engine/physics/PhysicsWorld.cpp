#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

constexpr uint8_t kTrigger = 1;
constexpr uint8_t kIgnores = 2;
constexpr uint8_t kLazy = 4;  // only a bound so far, not the exact shape
// A collider covering more cells than this skips the grid.
constexpr int64_t kBigCells = 64;
constexpr int64_t kResizeEvery = 64;  // steps between re-choosing the automatic cell size
constexpr float kCoordLimit = 1.0e9f;
constexpr uint32_t kSeqLimit = 0xFFFFFFF0u;  // registration numbers are packed into pair keys
constexpr int32_t kCoverCells = 256;  // most cells along either axis of the coverage grid

// Floor for cell coordinates (bounded by kCoordLimit / cell size) without a library call.
inline int32_t FloorToInt(float v) {
  const int32_t i = static_cast<int32_t>(v);
  return v < static_cast<float>(i) ? i - 1 : i;
}

uint64_t CellKey(int32_t x, int32_t z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

// Within the limit, which also rules out NaN and infinity (their comparisons fail).
bool Finite(const WorldShape& s) {
  const glm::vec3 lo = s.aabbMin, hi = s.aabbMax;
  return lo.x >= -kCoordLimit && lo.y >= -kCoordLimit && lo.z >= -kCoordLimit && hi.x <= kCoordLimit &&
         hi.y <= kCoordLimit && hi.z <= kCoordLimit;
}

float Median(std::vector<float>& v) {
  if (v.empty()) return 0.0f;
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

}  // namespace

PhysicsWorld::PhysicsWorld() { std::fill(std::begin(layerMask_), std::end(layerMask_), ~0u); }

PhysicsWorld::~PhysicsWorld() {
  for (Proxy& p : proxies_) {
    if (!p.collider) continue;
    p.collider->world_ = nullptr;
    if (p.transform->poseWorld_ == this) p.transform->poseWorld_ = nullptr;
  }
}

// ---- registration ----

void PhysicsWorld::Register(Collider& c) {
  if (c.world_) return;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
  }
  proxies_[slot] = Proxy{&c, &c.GetTransform(), nextSeq_++, 0};
  c.world_ = this;
  c.proxy_ = slot;
  ++live_;
  if (poses_.size() < proxies_.size()) {
    poses_.resize(proxies_.size());
    nextOnObject_.resize(proxies_.size(), kNoSlot);
    slotLayers_.resize(proxies_.size(), 0);
  }
  Link(slot, c.GetTransform());
}

void PhysicsWorld::Link(uint32_t slot, Transform& t) {
  // A transform's colliders all live in its scene's world.
  nextOnObject_[slot] = t.poseWorld_ == this ? t.poseSlot_ : kNoSlot;
  t.poseWorld_ = this;
  t.poseSlot_ = slot;
  const Collider& c = *proxies_[slot].collider;
  poses_[slot] = Pose{t.localPosition_, t.localScale_, t.parent_ == nullptr, c.IsDestroying(),
                      static_cast<uint8_t>(c.shape_)};
  const int layer = t.GetGameObject().Layer();
  slotLayers_[slot] = static_cast<uint8_t>(layer >= 0 && layer < 32 ? layer : 0);
}

void PhysicsWorld::Unlink(uint32_t slot, Transform& t) {
  if (t.poseWorld_ != this) return;
  if (t.poseSlot_ == slot) {
    t.poseSlot_ = nextOnObject_[slot];
    if (t.poseSlot_ == kNoSlot) t.poseWorld_ = nullptr;
  } else {
    for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) {
      if (nextOnObject_[s] == slot) {
        nextOnObject_[s] = nextOnObject_[slot];
        break;
      }
    }
  }
  nextOnObject_[slot] = kNoSlot;
}

void PhysicsWorld::PoseChanged(const Transform& t) {
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) {
    Pose& p = poses_[s];
    p.position = t.localPosition_;
    p.scale = t.localScale_;
    p.root = t.parent_ == nullptr;
  }
}

void PhysicsWorld::Destroying(const Transform& t) {
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) poses_[s].destroying = true;
}

void PhysicsWorld::Destroying(Collider& c) {
  if (c.world_ == this) poses_[c.proxy_].destroying = true;
}

void PhysicsWorld::LayerChanged(const Transform& t) {
  const int layer = t.GetGameObject().Layer();
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s])
    slotLayers_[s] = static_cast<uint8_t>(layer >= 0 && layer < 32 ? layer : 0);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  const uint32_t slot = c.proxy_;
  if (proxies_[slot].contacts > 0) {
    size_t out = 0;
    for (size_t i = 0; i < contacts_.size(); ++i) {
      const Contact k = contacts_[i];
      if (k.a != slot && k.b != slot) {
        contacts_[out++] = k;
        continue;
      }
      --proxies_[k.a].contacts;
      --proxies_[k.b].contacts;
      PushExit(k);
    }
    contacts_.resize(out);
    ++removals_;
  }
  Unlink(slot, *proxies_[slot].transform);
  proxies_[slot] = Proxy{};
  freeSlots_.push_back(slot);
  --live_;
  c.world_ = nullptr;
  Drain();
}

void PhysicsWorld::PushExit(const Contact& k) {
  queue_.push_back(Event{EventKind::Exit, k.key, k.a, k.b, proxies_[k.a].collider, proxies_[k.b].collider});
}

void PhysicsWorld::EndContact(Collider& a, Collider& b) {
  if (a.world_ != this || b.world_ != this) return;
  const Contact key{PairKey(proxies_[a.proxy_].seq, proxies_[b.proxy_].seq), 0, 0};
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key);
  if (it == contacts_.end() || it->key != key.key) return;
  const Contact k = *it;
  contacts_.erase(it);
  --proxies_[k.a].contacts;
  --proxies_[k.b].contacts;
  ++removals_;
  PushExit(k);
  Drain();
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const int64_t ida = a.GetInstanceID(), idb = b.GetInstanceID();
  if (!ignore) {
    std::erase_if(a.ignored_, [idb](const Collider::IgnoreLink& l) { return l.id == idb; });
    std::erase_if(b.ignored_, [ida](const Collider::IgnoreLink& l) { return l.id == ida; });
    return;
  }
  if (a.Ignores(idb)) return;
  a.ignored_.push_back({idb, &b});
  b.ignored_.push_back({ida, &a});
  if (a.world_) a.world_->EndContact(a, b);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (ignore) {
    layerMask_[layerA] &= ~bitB;
    layerMask_[layerB] &= ~bitA;
  } else {
    layerMask_[layerA] |= bitB;
    layerMask_[layerB] |= bitA;
  }
  layersFiltered_ = false;
  for (uint32_t m : layerMask_) layersFiltered_ |= m != ~0u;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (layerMask_[layerA] & (1u << layerB)) == 0;
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) {
  return a.Ignores(b.GetInstanceID());
}

void PhysicsWorld::SetCellSize(float size) {
  fixedCellSize_ = std::isfinite(size) && size > 0 ? size : 0.0f;
  stepsSinceSizing_ = -1;
}

bool PhysicsWorld::HasContact(uint64_t key) const {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), Contact{key, 0, 0});
  return it != contacts_.end() && it->key == key;
}

bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
  if (a.world_ != this || b.world_ != this) return false;
  return HasContact(PairKey(proxies_[a.proxy_].seq, proxies_[b.proxy_].seq));
}

void PhysicsWorld::Renumber() {
  // Only after four billion registrations; the order is kept, so contacts stay sorted.
  std::vector<uint32_t> order;
  for (uint32_t s = 0; s < proxies_.size(); ++s) {
    if (proxies_[s].collider) order.push_back(s);
  }
  std::sort(order.begin(), order.end(),
            [this](uint32_t x, uint32_t y) { return proxies_[x].seq < proxies_[y].seq; });
  nextSeq_ = 1;
  for (uint32_t s : order) proxies_[s].seq = nextSeq_++;
  for (Contact& k : contacts_) k.key = PairKey(proxies_[k.a].seq, proxies_[k.b].seq);
}

// ---- the step ----

void PhysicsWorld::Step() {
  if (draining_) return;  // a callback cannot run a step inside a step
  if (nextSeq_ >= kSeqLimit) Renumber();
  UpdateShapes();
  ChooseCellSize();
  BuildGrid();
  FindPairs();
  std::sort(current_.begin(), current_.end());

  // Old and new contacts are both sorted: one merge gives exits, stays and enters in order.
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < current_.size()) {
    const bool takeOld = j == current_.size() || (i < contacts_.size() && contacts_[i] < current_[j]);
    const bool takeNew = i == contacts_.size() || (j < current_.size() && current_[j] < contacts_[i]);
    if (takeOld) {
      const Contact& k = contacts_[i++];
      --proxies_[k.a].contacts;
      --proxies_[k.b].contacts;
      PushExit(k);
    } else if (takeNew) {
      const Contact& k = current_[j++];
      ++proxies_[k.a].contacts;
      ++proxies_[k.b].contacts;
      queue_.push_back(Event{EventKind::Enter, k.key, k.a, k.b, {}, {}});
    } else {
      const Contact& k = current_[j++];
      ++i;
      queue_.push_back(Event{EventKind::Stay, k.key, k.a, k.b, {}, {}});
    }
  }
  contacts_.swap(current_);
  removals_ = 0;
  Drain();
}

void PhysicsWorld::UpdateShapes() {
  shapes_.resize(proxies_.size());
  bounds_.resize(proxies_.size());
  flags_.resize(proxies_.size());
  active_.clear();
  const uint32_t count = static_cast<uint32_t>(proxies_.size());
  for (uint32_t slot = 0; slot < count; ++slot) {
    // Colliders live all over the heap: ask for the ones a few slots on early. Their
    // transforms and objects are not visited: poses and layers are kept here.
    // Only the second line of a collider holds what is read here (see Collider).
    if (slot + 12 < count && proxies_[slot + 12].collider)
      __builtin_prefetch(reinterpret_cast<const char*>(proxies_[slot + 12].collider) + 64);
    const Proxy& p = proxies_[slot];
    const Pose& pose = poses_[slot];
    if (!p.collider || pose.destroying) continue;
    const Collider& c = *p.collider;
    if (!c.isTrigger && pose.root && RootBounds(c, pose, bounds_[slot])) {
      // Most plain colliders are nowhere near a trigger: a cheap box that surely holds the
      // shape decides that, and only the ones it cannot rule out get their exact shape.
      flags_[slot] = static_cast<uint8_t>(kLazy | (c.ignored_.empty() ? 0 : kIgnores));
      active_.push_back(slot);
      continue;
    }
    if (PlaceShape(slot)) active_.push_back(slot);
  }
}

bool PhysicsWorld::RootBounds(const Collider& c, const Pose& t, Bounds& out) {
  // A root's matrix is T * R * S with unit rotation columns, so the shape lies within
  // |S * center| plus the scaled radius (sphere) or scaled half diagonal (box) of the
  // position.
  const glm::vec3 s = glm::abs(t.scale);
  const glm::vec3 p = t.position;
  const glm::vec3 offset = s * c.center;
  float reach = offset == glm::vec3(0.0f) ? 0.0f : glm::length(offset);
  if (t.shape == static_cast<uint8_t>(ColliderShape::Sphere)) {
    reach += std::abs(static_cast<const SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z});
  } else {
    reach += glm::length(s * glm::abs(static_cast<const BoxCollider&>(c).size) * 0.5f);
  }
  // The margin covers the rounding of the exact computation, and of the hull test below.
  reach = reach * 1.0001f + (std::abs(p.x) + std::abs(p.y) + std::abs(p.z)) * 1e-5f + 1e-5f;
  out = Bounds{p.x - reach, p.z - reach, p.x + reach, p.z + reach};
  // Far out (or not a number): leave it to the exact path, which drops it.
  return std::abs(p.x) + reach <= kCoordLimit * 0.5f && std::abs(p.y) + reach <= kCoordLimit * 0.5f &&
         std::abs(p.z) + reach <= kCoordLimit * 0.5f;
}

bool PhysicsWorld::PlaceShape(uint32_t slot) {
  const Proxy& p = proxies_[slot];
  WorldShape& s = shapes_[slot];
  p.collider->ComputeWorldShape(p.transform->LocalToWorldMatrix(), s);
  if (!Finite(s)) return false;  // a collider placed at infinity touches nothing
  bounds_[slot] = Bounds{s.aabbMin.x, s.aabbMin.z, s.aabbMax.x, s.aabbMax.z};
  flags_[slot] = static_cast<uint8_t>((p.collider->isTrigger ? kTrigger : 0) |
                                      (p.collider->ignored_.empty() ? 0 : kIgnores));
  return true;
}

bool PhysicsWorld::NearTrigger(uint32_t q) const {
  const Bounds bq = bounds_[q];
  // Layers that never touch rule a trigger out as surely as distance does. Past the
  // bounds, the sphere that holds the shape is tested against the trigger's exact shape:
  // a turned box's bounds are much larger than the box.
  const uint32_t touches = layersFiltered_ ? layerMask_[slotLayers_[q]] : ~0u;
  WorldShape hull;
  hull.radius = (bq.maxX - bq.minX) * 0.5f;
  hull.center = poses_[q].position;
  hull.aabbMin = hull.center - glm::vec3(hull.radius);
  hull.aabbMax = hull.center + glm::vec3(hull.radius);
  auto overlaps = [&](uint32_t t) {
    const Bounds& bt = bounds_[t];
    if (bq.maxX < bt.minX || bt.maxX < bq.minX || bq.maxZ < bt.minZ || bt.maxZ < bq.minZ) return false;
    if (layersFiltered_ && !(touches & (1u << slotLayers_[t]))) return false;
    return ShapesOverlap(hull, shapes_[t]);
  };
  for (uint32_t t : bigTriggers_) {
    if (overlaps(t)) return true;
  }
  int32_t x0, z0, x1, z1;
  CellRange(q, x0, z0, x1, z1);
  if ((int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1) > kBigCells) return true;
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t z = z0; z <= z1; ++z) {
      const Cell* c = FindCell(CellKey(x, z));
      if (!c) continue;
      for (uint32_t k = c->begin, end = c->begin + c->count; k < end; ++k) {
        if (overlaps(cellItems_[k])) return true;
      }
    }
  }
  return false;
}

void PhysicsWorld::ChooseCellSize() {
  if (fixedCellSize_ > 0) {
    cellSize_ = fixedCellSize_;
    invCell_ = 1.0f / cellSize_;
    return;
  }
  size_t triggers = 0;
  for (uint32_t s : active_) triggers += flags_[s] & kTrigger;
  if (stepsSinceSizing_ >= 0 && stepsSinceSizing_ < kResizeEvery && triggers == triggersAtSizing_) {
    ++stepsSinceSizing_;
    return;
  }
  stepsSinceSizing_ = 0;
  triggersAtSizing_ = triggers;
  // A cell about the size of a typical trigger, and never much smaller than a typical
  // collider, keeps both the cells per trigger and the lookups per collider small.
  auto extent = [this](uint32_t s) {
    const Bounds& b = bounds_[s];
    return std::max(b.maxX - b.minX, b.maxZ - b.minZ);
  };
  sizeScratch_.clear();
  for (uint32_t s : active_) {
    if (flags_[s] & kTrigger) sizeScratch_.push_back(extent(s));
  }
  const float triggerSize = Median(sizeScratch_);
  sizeScratch_.clear();
  for (uint32_t s : active_) sizeScratch_.push_back(extent(s));
  const float typicalSize = Median(sizeScratch_);
  // Cells stay big enough that coordinates within kCoordLimit fit the cell numbers.
  // Few triggers among many colliders: a quarter of the trigger size keeps each lookup to
  // the triggers that really cover the cell, at a few more cells per trigger.
  const float forTriggers = triggers * 8 < active_.size() ? triggerSize * 0.25f : triggerSize;
  cellSize_ = std::max({forTriggers, typicalSize, 1e-3f});
  invCell_ = 1.0f / cellSize_;
}

void PhysicsWorld::CellRange(uint32_t slot, int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) const {
  const Bounds& b = bounds_[slot];
  x0 = FloorToInt(b.minX * invCell_);
  z0 = FloorToInt(b.minZ * invCell_);
  x1 = FloorToInt(b.maxX * invCell_);
  z1 = FloorToInt(b.maxZ * invCell_);
}

const PhysicsWorld::Cell* PhysicsWorld::FindCell(uint64_t key) const {
  const size_t mask = cells_.size() - 1;
  size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  for (;;) {
    const Cell& c = cells_[i];
    if (c.stamp != stamp_) return nullptr;
    if (c.key == key) return &c;
    i = (i + 1) & mask;
  }
}

PhysicsWorld::Cell& PhysicsWorld::InsertCell(uint64_t key) {
  const size_t mask = cells_.size() - 1;
  size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  for (;;) {
    Cell& c = cells_[i];
    if (c.stamp != stamp_) {
      c = Cell{key, stamp_, 0, 0, 0};
      usedCells_.push_back(static_cast<uint32_t>(i));
      return c;
    }
    if (c.key == key) return c;
    i = (i + 1) & mask;
  }
}

void PhysicsWorld::BuildGrid() {
  smallTriggers_.clear();
  bigTriggers_.clear();
  usedCells_.clear();
  size_t entries = 0;
  for (uint32_t s : active_) {
    if (!(flags_[s] & kTrigger)) continue;
    int32_t x0, z0, x1, z1;
    CellRange(s, x0, z0, x1, z1);
    const int64_t n = (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
    if (n > kBigCells) {
      bigTriggers_.push_back(s);
    } else {
      smallTriggers_.push_back(s);
      entries += static_cast<size_t>(n);
    }
  }
  size_t want = 64;
  while (want < entries * 2) want *= 2;
  if (cells_.size() < want) {
    cells_.assign(want, Cell{0, 0, 0, 0, 0});
    stamp_ = 0;
  }
  if (++stamp_ == 0) {  // the stamp wrapped: forget every old cell for real
    for (Cell& c : cells_) c.stamp = 0;
    stamp_ = 1;
  }
  for (uint32_t s : smallTriggers_) {
    int32_t x0, z0, x1, z1;
    CellRange(s, x0, z0, x1, z1);
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) ++InsertCell(CellKey(x, z)).count;
    }
  }
  uint32_t offset = 0;
  for (uint32_t i : usedCells_) {
    cells_[i].begin = offset;
    offset += cells_[i].count;
  }
  cellItems_.resize(offset);
  for (uint32_t s : smallTriggers_) {
    int32_t x0, z0, x1, z1;
    CellRange(s, x0, z0, x1, z1);
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        Cell& c = InsertCell(CellKey(x, z));  // found: every cell was inserted above
        cellItems_[c.begin + c.fill++] = s;
      }
    }
  }
  BuildCoverage();
}

void PhysicsWorld::BuildCoverage() {
  auto layerBit = [this](uint32_t s) { return layersFiltered_ ? 1u << slotLayers_[s] : 1u; };
  bigLayers_ = 0;
  for (uint32_t s : bigTriggers_) bigLayers_ |= layerBit(s);
  coverW_ = coverH_ = 0;
  if (smallTriggers_.empty()) return;
  float minX = bounds_[smallTriggers_[0]].minX, minZ = bounds_[smallTriggers_[0]].minZ;
  float maxX = bounds_[smallTriggers_[0]].maxX, maxZ = bounds_[smallTriggers_[0]].maxZ;
  float area = 0.0f;
  for (uint32_t s : smallTriggers_) {
    const Bounds& b = bounds_[s];
    minX = std::min(minX, b.minX);
    minZ = std::min(minZ, b.minZ);
    maxX = std::max(maxX, b.maxX);
    maxZ = std::max(maxZ, b.maxZ);
    area += (b.maxX - b.minX) * (b.maxZ - b.minZ);
  }
  // Fine enough to follow the triggers' outlines, coarse enough that filling it costs about
  // as much as the look-ups it saves.
  const float budget = static_cast<float>(std::max<size_t>(4096, active_.size() * 2));
  float cell = std::max({std::sqrt(area / budget), 1e-3f, (maxX - minX) / (kCoverCells - 5),
                         (maxZ - minZ) / (kCoverCells - 5)});
  // Every trigger is widened by a cell (and a little for rounding): a collider reaching no
  // further than a cell from its centre is then ruled out by the cell of its centre alone.
  coverReach_ = cell;
  const float grow = cell * 1.01f + (std::abs(minX) + std::abs(maxX) + std::abs(minZ) + std::abs(maxZ)) * 1e-6f;
  minX -= grow;
  minZ -= grow;
  maxX += grow;
  maxZ += grow;
  coverInv_ = 1.0f / cell;
  coverMinX_ = minX;
  coverMinZ_ = minZ;
  coverW_ = std::min(kCoverCells, static_cast<int32_t>((maxX - minX) * coverInv_) + 1);
  coverH_ = std::min(kCoverCells, static_cast<int32_t>((maxZ - minZ) * coverInv_) + 1);
  coverage_.assign(static_cast<size_t>(coverW_) * static_cast<size_t>(coverH_), 0u);
  auto column = [&](float x) { return std::clamp(static_cast<int32_t>((x - minX) * coverInv_), 0, coverW_ - 1); };
  auto row = [&](float z) { return std::clamp(static_cast<int32_t>((z - minZ) * coverInv_), 0, coverH_ - 1); };
  for (uint32_t s : smallTriggers_) {
    const Bounds& b = bounds_[s];
    const uint32_t bit = layerBit(s);
    const int32_t z0 = row(b.minZ - grow), z1 = row(b.maxZ + grow);
    const WorldShape& w = shapes_[s];
    if (w.kind != ColliderShape::Box) {
      const int32_t x0 = column(b.minX - grow), x1 = column(b.maxX + grow);
      for (int32_t z = z0; z <= z1; ++z) {
        uint32_t* cells = coverage_.data() + static_cast<size_t>(z) * static_cast<size_t>(coverW_);
        for (int32_t x = x0; x <= x1; ++x) cells[x] |= bit;
      }
      continue;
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
    for (int32_t z = z0; z <= z1; ++z) {
      const float lo = minZ + static_cast<float>(z) * cell - grow;
      const float hi = minZ + static_cast<float>(z + 1) * cell + grow;
      float spanLo = std::numeric_limits<float>::max(), spanHi = std::numeric_limits<float>::lowest();
      for (int i = 0; i < 8; ++i) {
        if (cz[i] >= lo && cz[i] <= hi) {
          spanLo = std::min(spanLo, cx[i]);
          spanHi = std::max(spanHi, cx[i]);
        }
        for (int bitIndex = 0; bitIndex < 3; ++bitIndex) {
          const int j = i | (1 << bitIndex);
          if (j == i) continue;  // each edge once, from its lower corner
          for (float line : {lo, hi}) {
            if ((cz[i] - line) * (cz[j] - line) >= 0.0f) continue;
            const float x = cx[i] + (line - cz[i]) * (cx[j] - cx[i]) / (cz[j] - cz[i]);
            spanLo = std::min(spanLo, x);
            spanHi = std::max(spanHi, x);
          }
        }
      }
      if (spanLo > spanHi) continue;
      uint32_t* cells = coverage_.data() + static_cast<size_t>(z) * static_cast<size_t>(coverW_);
      for (int32_t x = column(spanLo - grow), x1 = column(spanHi + grow); x <= x1; ++x) cells[x] |= bit;
    }
  }
}

inline bool PhysicsWorld::Covered(uint32_t q) const {
  // Whether some trigger of a layer that touches q's layer may reach q's bounds.
  const uint32_t touches = layersFiltered_ ? layerMask_[slotLayers_[q]] : 1u;
  if (bigLayers_ & touches) return true;
  if (coverW_ == 0) return false;
  const Bounds& b = bounds_[q];
  if (b.maxX - b.minX <= 2.0f * coverReach_ && b.maxZ - b.minZ <= 2.0f * coverReach_) {
    const float fx = ((b.minX + b.maxX) * 0.5f - coverMinX_) * coverInv_;
    const float fz = ((b.minZ + b.maxZ) * 0.5f - coverMinZ_) * coverInv_;
    if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(coverW_) && fz < static_cast<float>(coverH_)))
      return false;  // outside the widened triggers
    const size_t cellIndex =
        static_cast<size_t>(static_cast<int32_t>(fz)) * static_cast<size_t>(coverW_) + static_cast<size_t>(fx);
    return (coverage_[cellIndex] & touches) != 0;
  }
  return CoveredWide(q, touches);
}

bool PhysicsWorld::CoveredWide(uint32_t q, uint32_t touches) const {
  const Bounds& b = bounds_[q];
  const float fx0 = (b.minX - coverMinX_) * coverInv_, fx1 = (b.maxX - coverMinX_) * coverInv_;
  const float fz0 = (b.minZ - coverMinZ_) * coverInv_, fz1 = (b.maxZ - coverMinZ_) * coverInv_;
  // Wholly outside the grid: no small trigger is there.
  if (fx1 < 0.0f || fz1 < 0.0f || fx0 >= static_cast<float>(coverW_) || fz0 >= static_cast<float>(coverH_))
    return false;
  const int32_t x0 = std::max(0, static_cast<int32_t>(fx0)), x1 = std::min(coverW_ - 1, static_cast<int32_t>(fx1));
  const int32_t z0 = std::max(0, static_cast<int32_t>(fz0)), z1 = std::min(coverH_ - 1, static_cast<int32_t>(fz1));
  const uint32_t* cells = coverage_.data() + static_cast<size_t>(z0) * static_cast<size_t>(coverW_);
  for (int32_t z = z0; z <= z1; ++z, cells += coverW_) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (cells[x] & touches) return true;
    }
  }
  return false;
}


void PhysicsWorld::FindPairs() {
  current_.clear();
  if (smallTriggers_.empty() && bigTriggers_.empty()) return;
  const float inv = invCell_;
  for (uint32_t q : active_) {
    if ((flags_[q] & kLazy) && (!Covered(q) || !NearTrigger(q) || !PlaceShape(q))) continue;
    const bool trigger = flags_[q] & kTrigger;
    const uint64_t seqQ = proxies_[q].seq;
    int32_t x0, z0, x1, z1;
    CellRange(q, x0, z0, x1, z1);
    const int64_t n = (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
    if (n > kBigCells) {
      // Too big for lookups. A big trigger meets the small colliders through their own
      // lookups, so it only tests the other big triggers.
      if (!trigger) {
        for (uint32_t t : smallTriggers_) TestPair(q, t);
      }
      for (uint32_t t : bigTriggers_) {
        if (t != q && (!trigger || seqQ < proxies_[t].seq)) TestPair(q, t);
      }
      continue;
    }
    const Bounds bq = bounds_[q];
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        const Cell* c = FindCell(CellKey(x, z));
        if (!c) continue;
        for (uint32_t k = c->begin, end = c->begin + c->count; k < end; ++k) {
          const uint32_t t = cellItems_[k];
          if (t == q) continue;
          if (trigger && proxies_[t].seq < seqQ) continue;  // two triggers: the earlier one reports
          const Bounds& bt = bounds_[t];
          if (bq.maxX < bt.minX || bt.maxX < bq.minX || bq.maxZ < bt.minZ || bt.maxZ < bq.minZ) continue;
          // Both share several cells; only the cell holding the corner of their overlap reports.
          const int32_t cx = FloorToInt(std::max(bq.minX, bt.minX) * inv);
          const int32_t cz = FloorToInt(std::max(bq.minZ, bt.minZ) * inv);
          if (cx != x || cz != z) continue;
          TestPair(q, t);
        }
      }
    }
    for (uint32_t t : bigTriggers_) {
      if (t != q) TestPair(q, t);
    }
  }
}

void PhysicsWorld::TestPair(uint32_t a, uint32_t b) {
  if (layersFiltered_ && !(layerMask_[slotLayers_[a]] & (1u << slotLayers_[b]))) return;
  if ((flags_[a] | flags_[b]) & kIgnores) {
    if (proxies_[a].collider->Ignores(proxies_[b].collider->GetInstanceID())) return;
  }
  if (!ShapesOverlap(shapes_[a], shapes_[b])) return;
  AddPair(a, b);
}

void PhysicsWorld::AddPair(uint32_t a, uint32_t b) {
  if (proxies_[a].seq > proxies_[b].seq) std::swap(a, b);
  current_.push_back(Contact{PairKey(proxies_[a].seq, proxies_[b].seq), a, b});
}

// ---- delivery ----

void PhysicsWorld::Drain() {
  if (draining_) return;  // the running drain picks up what was queued
  draining_ = true;
  while (cursor_ < queue_.size()) {
    const Event e = queue_[cursor_++];  // a copy: callbacks may grow the queue
    Collider* a;
    Collider* b;
    if (e.kind == EventKind::Exit) {
      a = e.exitA.Get();
      b = e.exitB.Get();
      if (!a || !b) continue;
    } else {
      // Dropped once the contact has ended during this delivery; while it lasts, both
      // colliders are registered at their slots.
      if (removals_ != 0 && !HasContact(e.key)) continue;
      a = proxies_[e.a].collider;
      b = proxies_[e.b].collider;
    }
    // Destruction waits for the end of the frame, so neither is freed by the first side's calls.
    Deliver(*a, *b, e.kind);
    Deliver(*b, *a, e.kind);
  }
  queue_.clear();
  cursor_ = 0;
  draining_ = false;
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, EventKind kind) {
  if (self.IsDestroying()) return;  // a destroyed collider leaves silently on its own side
  GameObject& go = self.GetGameObject();
  if (go.IsDestroying()) return;
  const auto& components = go.Components();
  const size_t count = components.size();  // behaviours added by a callback wait for the next event
  if (!self.listeners_) self.listeners_ = std::make_unique<Collider::Listeners>();
  Collider::Listeners& listeners = *self.listeners_;
  if (listeners.version != go.ComponentsVersion()) {
    listeners.version = go.ComponentsVersion();
    listeners.behaviour.resize(count);
    for (size_t i = 0; i < count; ++i)
      listeners.behaviour[i] = dynamic_cast<Behaviour*>(components[i].get()) != nullptr;
  }
  const std::vector<uint8_t>& isBehaviour = listeners.behaviour;
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    if (!isBehaviour[i]) continue;
    auto* b = static_cast<Behaviour*>(components[i].get());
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
