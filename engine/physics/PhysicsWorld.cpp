#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iterator>
#include <limits>
#include <type_traits>

#include "engine/core/Prefetch.h"
#include "engine/core/RadixSort.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

constexpr int64_t kResizeEvery = 64;  // steps between measuring the colliders' sizes again
constexpr float kCoordLimit = 1.0e9f;
constexpr uint32_t kSeqLimit = 0xFFFFFFF0u;  // registration numbers are packed into pair keys
constexpr int32_t kGridCells = 512;          // most cells along either axis of the grid
constexpr float kCellBudget = 4096.0f;       // about how many cells the triggers' bounds may cover
constexpr float kBigFactor = 32.0f;          // a trigger this many times the median size skips the grid
constexpr int64_t kWideCells = 256;          // a shape over more cells than this tries every trigger
// How far a root sphere's radius from its kept scale may stray from the one of its matrix
// (rotation columns of unit length within rounding), and then some.
constexpr float kRadiusSlack = 1e-4f;

// Within the limit, which also rules out NaN and infinity (their comparisons fail).
bool Finite(const WorldShape& s) {
  const glm::vec3 lo = s.aabbMin, hi = s.aabbMax;
  return lo.x >= -kCoordLimit && lo.y >= -kCoordLimit && lo.z >= -kCoordLimit && hi.x <= kCoordLimit &&
         hi.y <= kCoordLimit && hi.z <= kCoordLimit;
}

// Whether a sphere at `p` whose radius lies between `inner` and `outer` meets `other`, by the
// same arithmetic as ShapesOverlap: 1 surely, 0 surely not, -1 it depends on the radius.
int SphereMeets(const glm::vec3& p, float inner, float outer, const WorldShape& other) {
  auto boundsMeet = [&](float r) {
    const glm::vec3 lo = p - glm::vec3(r), hi = p + glm::vec3(r);
    for (int i = 0; i < 3; ++i) {
      if (hi[i] < other.aabbMin[i] || other.aabbMax[i] < lo[i]) return false;
    }
    return true;
  };
  if (!boundsMeet(outer)) return 0;
  float dist2, within, beyond;
  if (other.kind == ColliderShape::Sphere) {
    dist2 = SphereDistance2(p, other.center);
    within = (inner + other.radius) * (inner + other.radius);
    beyond = (outer + other.radius) * (outer + other.radius);
  } else {
    dist2 = BoxDistance2(p, other);
    within = inner * inner;
    beyond = outer * outer;
  }
  if (dist2 > beyond) return 0;
  return dist2 <= within && boundsMeet(inner) ? 1 : -1;
}


float Quantile(std::vector<float>& v, float q) {
  if (v.empty()) return 0.0f;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(static_cast<float>(v.size() - 1) * q);
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

uint8_t LayerIndex(int layer) { return static_cast<uint8_t>(layer >= 0 && layer < 32 ? layer : 0); }

// Writes a lazy collider's entry at the end of the list and keeps it if it names a candidate:
// one word (the candidates above the slot) on a grid of up to 32 triggers, else two.
inline void ListLazy(uint64_t* list, size_t& count, bool narrow, uint32_t slot, uint64_t candidates) {
  if (narrow) {
    list[count] = candidates << 32 | slot;
  } else {
    list[2 * count] = slot;
    list[2 * count + 1] = candidates;
  }
  count += candidates != 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : exactScratch_(1) { std::fill(std::begin(layerMask_), std::end(layerMask_), ~0u); }

PhysicsWorld::~PhysicsWorld() {
  if (heardWorld_ == this) heardOther_ = nullptr;
  for (Proxy& p : proxies_) {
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
  if (c.world_) return;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (std::vector<float>* v : {&placeX_, &placeY_, &placeZ_}) v->push_back(0.0f);
    reaches_.push_back(kNaN);
    radii_.push_back(kNaN);
    layers_.push_back(0);
    modes_.push_back(Mode::None);
    poses_.emplace_back();
    locals_.emplace_back();
    ignores_.push_back(0);
    nextOnObject_.push_back(kNoSlot);
    hears_.push_back(0);
    tags_.emplace_back();
    listeners_.emplace_back();
    seqs_.push_back(0);
  }
  seqs_[slot] = nextSeq_;
  proxies_[slot] = Proxy{&c, &c.GetTransform(), nextSeq_++, 0, c.Handle()};
  listeners_[slot].version = ~uint64_t{0};  // the slot's old list, if any, is not this collider's
  hears_[slot] = 0xFF;
  tags_[slot] = {};
  c.world_ = this;
  c.proxy_ = slot;
  ++live_;
  Link(slot, c.GetTransform());
}

void PhysicsWorld::Link(uint32_t slot, Transform& t) {
  // A transform's colliders all live in its scene's world.
  const Collider& c = *proxies_[slot].collider;
  poses_[slot] = Pose{t.localScale_, t.parent_ == nullptr, c.IsDestroying(), false};
  SetNext(slot, t.poseWorld_ == this ? t.poseSlot_ : kNoSlot);
  t.poseWorld_ = this;
  t.poseSlot_ = slot;
  SetPosition(slot, t.localPosition_);
  layers_[slot] = LayerIndex(t.GetGameObject().Layer());
  ignores_[slot] = !c.ignored_.empty();
  SettingsChanged(c);
  t.PhysicsLinkChanged();
}

void PhysicsWorld::Unlink(uint32_t slot, Transform& t) {
  if (t.poseWorld_ != this) return;
  if (t.poseSlot_ == slot) {
    t.poseSlot_ = nextOnObject_[slot];
    if (t.poseSlot_ == kNoSlot) t.poseWorld_ = nullptr;
  } else {
    for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) {
      if (nextOnObject_[s] == slot) {
        SetNext(s, nextOnObject_[slot]);
        break;
      }
    }
  }
  SetNext(slot, kNoSlot);
  t.PhysicsLinkChanged();
}

void PhysicsWorld::SetNext(uint32_t slot, uint32_t next) {
  nextOnObject_[slot] = next;
  poses_[slot].more = next != kNoSlot;
}

void PhysicsWorld::MoveLinked(const uint32_t* links, const float* x, const float* y, const float* z,
                              size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  // The arrays' bases are read once: a store through one may not change them, as far as the
  // compiler knows.
  float* const xs = placeX_.data();
  float* const ys = placeY_.data();
  float* const zs = placeZ_.data();
  // Craft that registered one after another have their lone colliders in slots one after
  // another: four such are moved with a store per axis.
  const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
  const size_t fourEnd = fourLane_ ? count & ~size_t{3} : 0;
  for (; i < fourEnd; i += 4) {
    const uint32_t first = links[i];
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(links + i));
    const __m128i run = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(first)), step);
    // Lone links all four, and none past the last slot (kNoLink).
    if (first < kLoneLink || first > kNoLink - 4 ||
        _mm_movemask_epi8(_mm_cmpeq_epi32(four, run)) != 0xFFFF) [[unlikely]] {
      MoveEach(links + i, x + i, y + i, z + i, 4);
      continue;
    }
    const uint32_t slot = first & ~kLoneLink;
    _mm_storeu_ps(xs + slot, _mm_loadu_ps(x + i));
    _mm_storeu_ps(ys + slot, _mm_loadu_ps(y + i));
    _mm_storeu_ps(zs + slot, _mm_loadu_ps(z + i));
  }
#endif
  MoveEach(links + i, x + i, y + i, z + i, count - i);
}

void PhysicsWorld::MoveEach(const uint32_t* links, const float* x, const float* y, const float* z, size_t count) {
  float* const xs = placeX_.data();
  float* const ys = placeY_.data();
  float* const zs = placeZ_.data();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t link = links[i];
    if (link == kNoLink) continue;
    if (!(link & kLoneLink)) [[unlikely]] {
      MoveLinked(link, glm::vec3(x[i], y[i], z[i]));
      continue;
    }
    const uint32_t slot = link & ~kLoneLink;
    xs[slot] = x[i], ys[slot] = y[i], zs[slot] = z[i];
  }
}

float PhysicsWorld::LocalReach(const Local& l, const glm::vec3& scale) {
  // A root's matrix is T * R * S with unit rotation columns, so the shape lies within
  // |S * center| plus the scaled radius (sphere) or scaled half diagonal (box) of the
  // position.
  const glm::vec3 s = glm::abs(scale);
  const glm::vec3 offset = s * l.center;
  float reach = offset == glm::vec3(0.0f) ? 0.0f : glm::length(offset);
  if (l.shape == static_cast<uint8_t>(ColliderShape::Sphere)) {
    reach += l.half.x * std::max({s.x, s.y, s.z});
  } else {
    reach += glm::length(s * l.half);
  }
  // The margin covers the rounding of the exact computation, but for the part that grows
  // with the position, which the grid adds.
  return reach * 1.0001f + 1e-5f;
}

void PhysicsWorld::Refresh(uint32_t slot) {
  const Mode was = modes_[slot];
  const Pose& p = poses_[slot];
  const Local& l = locals_[slot];
  Mode mode;
  float reach = std::numeric_limits<float>::quiet_NaN(), radius = reach;
  if (!proxies_[slot].collider || p.destroying) {
    mode = Mode::None;
  } else if (l.trigger) {
    mode = Mode::Trigger;
  } else if (!p.root) {
    mode = Mode::Exact;
  } else {
    mode = Mode::Lazy;
    reach = LocalReach(l, p.scale);
    if (l.shape == static_cast<uint8_t>(ColliderShape::Sphere) && l.center == glm::vec3(0.0f)) {
      const glm::vec3 s = glm::abs(p.scale);
      radius = l.half.x * std::max({s.x, s.y, s.z});
    }
  }
  modes_[slot] = mode;
  reaches_[slot] = reach;
  radii_[slot] = radius;
  if (was == mode || (was != Mode::Trigger && mode != Mode::Trigger)) return;
  if (mode == Mode::Trigger) {
    triggerSlots_.push_back(slot);
  } else {
    auto it = std::find(triggerSlots_.begin(), triggerSlots_.end(), slot);
    *it = triggerSlots_.back();
    triggerSlots_.pop_back();
  }
}

void PhysicsWorld::PoseChanged(const Transform& t) {
  // This runs on every move of every collider's object: a plain loop, with the rare change
  // of scale or parent (compared bit for bit) handled after it.
  // Most objects carry one collider: the pose says so, and the list of the others is not read.
  const bool root = t.parent_ == nullptr;
  bool reshaped = false;
  for (uint32_t s = t.poseSlot_; s != kNoSlot;) {
    SetPosition(s, t.localPosition_);
    const Pose& p = poses_[s];
    reshaped |= p.root != root || std::memcmp(&p.scale, &t.localScale_, sizeof(glm::vec3)) != 0;
    s = p.more ? nextOnObject_[s] : kNoSlot;
  }
  if (reshaped) Reshaped(t);
}

void PhysicsWorld::Reshaped(const Transform& t) {
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) {
    poses_[s].root = t.parent_ == nullptr;
    poses_[s].scale = t.localScale_;
    Refresh(s);
  }
}

void PhysicsWorld::SettingsChanged(const Collider& c) {
  if (c.world_ != this) return;
  Local& l = locals_[c.proxy_];
  l.center = c.center;
  l.shape = static_cast<uint8_t>(c.shape_);
  if (l.trigger != c.isTrigger) tags_[c.proxy_] = {};  // a tag may stand for "no trigger"
  l.trigger = c.isTrigger;
  if (c.shape_ == ColliderShape::Sphere) {
    l.half = glm::vec3(std::abs(static_cast<const SphereCollider&>(c).radius.Get()), 0.0f, 0.0f);
  } else {
    l.half = glm::abs(static_cast<const BoxCollider&>(c).size.Get()) * 0.5f;
  }
  Refresh(c.proxy_);
}

void PhysicsWorld::Destroying(const Transform& t) {
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) {
    poses_[s].destroying = true;
    Refresh(s);
  }
}

void PhysicsWorld::Destroying(Collider& c) {
  if (c.world_ != this) return;
  poses_[c.proxy_].destroying = true;
  Refresh(c.proxy_);
}

void PhysicsWorld::LayerChanged(const Transform& t) {
  const uint8_t layer = LayerIndex(t.GetGameObject().Layer());
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) layers_[s] = layer;
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  const uint32_t slot = c.proxy_;
  if (&c == heardOther_) heardOther_ = nullptr;  // its slot may change hands
  if (proxies_[slot].contacts > 0) {
    // Mostly one contact (a coin in a food sensor): the list moves down in one block past
    // the last of the slot's contacts.
    size_t out = 0, i = 0;
    for (; i < contacts_.size() && proxies_[slot].contacts > 0; ++i) {
      const Contact k = contacts_[i];
      if (k.a != slot && k.b != slot) {
        contacts_[out++] = k;
        continue;
      }
      --proxies_[k.a].contacts;
      --proxies_[k.b].contacts;
      PushExit(k);
    }
    const auto rest = contacts_.begin() + static_cast<std::ptrdiff_t>(i);
    const auto kept = std::copy(rest, contacts_.end(), contacts_.begin() + static_cast<std::ptrdiff_t>(out));
    contacts_.erase(kept, contacts_.end());
    ++removals_;
  }
  Unlink(slot, *proxies_[slot].transform);
  proxies_[slot] = Proxy{};
  seqs_[slot] = 0;
  Refresh(slot);
  freeSlots_.push_back(slot);
  --live_;
  c.world_ = nullptr;
  Drain();
}

void PhysicsWorld::PushExit(const Contact& k) {
  queue_.push_back(Event{EventKind::Exit, k.key, k.a, k.b, proxies_[k.a].handle, proxies_[k.b].handle});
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
  ++pairEnds_;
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
  // Kept until the collider registers again, though its list may empty: the step only
  // reads the list of a collider marked here.
  for (Collider* c : {&a, &b}) {
    if (c->world_) c->world_->ignores_[c->proxy_] = 1;
  }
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
  for (uint32_t s : order) seqs_[s] = proxies_[s].seq = nextSeq_++;
  for (Contact& k : contacts_) k.key = PairKey(proxies_[k.a].seq, proxies_[k.b].seq);
}

// ---- the step ----

void PhysicsWorld::Step() {
  if (draining_) return;  // a callback cannot run a step inside a step
  if (nextSeq_ >= kSeqLimit) Renumber();
  current_.clear();
  PlaceTriggers();
  if (!trigs_.empty()) {
    ChooseCellSize();
    BuildGrid();
    FindPairs();
    TestTriggerPairs();
    SortContacts();
  }

  // Old and new contacts are both sorted: one merge gives exits, stays and enters in order.
  queue_.reserve(queue_.size() + contacts_.size() + current_.size());
  auto exit = [this](const Contact& k) {
    --proxies_[k.a].contacts;
    --proxies_[k.b].contacts;
    PushExit(k);
  };
  auto enter = [this](const Contact& k) {
    ++proxies_[k.a].contacts;
    ++proxies_[k.b].contacts;
    queue_.push_back(Event{EventKind::Enter, k.key, k.a, k.b, {}, {}});
  };
  const Contact *was = contacts_.data(), *const wasEnd = was + contacts_.size();
  const Contact *now = current_.data(), *const nowEnd = now + current_.size();
  // A contact that begins or ends counts at its slots, all over memory, and the drain reads
  // the slots of every contact: fetched a few contacts ahead.
  constexpr std::ptrdiff_t kAhead = 8;
  auto fetch = [this](const Contact* k, const Contact* end) {
    if (end - k > kAhead) {
      Prefetch(&proxies_[k[kAhead].a]);
      Prefetch(&proxies_[k[kAhead].b]);
    }
  };
  while (was != wasEnd && now != nowEnd) {
    fetch(now, nowEnd);
    if (was->key == now->key) {  // mostly: contacts last
      queue_.push_back(Event{EventKind::Stay, now->key, now->a, now->b, {}, {}});
      ++was;
      ++now;
    } else if (was->key < now->key) {
      exit(*was++);
    } else {
      enter(*now++);
    }
  }
  for (; was != wasEnd; ++was) {
    fetch(was, wasEnd);
    exit(*was);
  }
  for (; now != nowEnd; ++now) {
    fetch(now, nowEnd);
    enter(*now);
  }
  contacts_.swap(current_);
  removals_ = pairEnds_ = 0;
  Drain();
}

bool PhysicsWorld::PlaceShape(uint32_t slot, WorldShape& out) const {
  const Proxy& p = proxies_[slot];
  p.collider->ComputeWorldShape(p.transform->LocalToWorldMatrix(), out);
  return Finite(out);  // a collider placed at infinity touches nothing
}

void PhysicsWorld::PlaceTriggers() {
  trigs_.clear();
  trigShapes_.resize(triggerSlots_.size());
  for (uint32_t slot : triggerSlots_) {
    WorldShape& w = trigShapes_[trigs_.size()];
    if (!PlaceShape(slot, w)) continue;
    trigs_.push_back(Trig{slot, proxies_[slot].seq, layers_[slot], ignores_[slot] != 0, false,
                          Bounds{w.aabbMin.x, w.aabbMin.z, w.aabbMax.x, w.aabbMax.z}});
  }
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

void PhysicsWorld::ChooseCellSize() {
  // The cell also follows the plain colliders: one no larger than a cell needs a single
  // look-up, so most should be. Their sizes change slowly; they are measured now and then.
  if (fixedCellSize_ > 0 || (stepsSinceSizing_ >= 0 && stepsSinceSizing_ < kResizeEvery)) {
    ++stepsSinceSizing_;
    return;
  }
  stepsSinceSizing_ = 0;
  sizeScratch_.clear();
  for (uint32_t s = 0; s < modes_.size(); ++s) {
    const float reach = reaches_[s];
    if (modes_[s] == Mode::Lazy && reach <= kCoordLimit) sizeScratch_.push_back(reach);
  }
  typicalReach_ = Quantile(sizeScratch_, 0.9f);
}

void PhysicsWorld::BuildGrid() {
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
    if (!layersFiltered_) {
      touches_[l] = allBits_;
      continue;
    }
    uint64_t bits = 0;
    for (uint32_t m = layerMask_[l]; m; m &= m - 1) bits |= byLayer[std::countr_zero(m)];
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
  float cell = fixedCellSize_ > 0 ? fixedCellSize_ : std::max({std::sqrt(area / kCellBudget), typical, 1e-3f});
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

void PhysicsWorld::MarkTrigger(size_t ti, uint64_t bit) {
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
    const int32_t a = static_cast<int32_t>(std::clamp((from - grow - gridMinZ_) * gridInv_ - 2.0f, first, last));
    const int32_t b = static_cast<int32_t>(std::clamp((to + grow - gridMinZ_) * gridInv_ + 2.0f, first, last));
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

void PhysicsWorld::MarkUpright(size_t ti, uint64_t bit, int32_t z0, int32_t z1) {
  // Its ground outline is the parallelogram of its four bottom corners (the top ones lie right
  // above them): per row, the outline's span within the row's band is that of its four edges
  // cut to the band, the one where each edge meets a band's edge worked out as MarkTrigger does.
  const WorldShape& w = trigShapes_[ti];
  float cx[4], cz[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = w.center + w.axes[0] * (i & 1 ? w.halfExtents.x : -w.halfExtents.x) +
                        w.axes[1] * -w.halfExtents.y + w.axes[2] * (i & 2 ? w.halfExtents.z : -w.halfExtents.z);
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

void PhysicsWorld::MarkRow(int32_t z, int32_t x0, int32_t x1, uint64_t bit) {
  const uint32_t first = static_cast<uint32_t>(z * gridW_ + x0), end = static_cast<uint32_t>(z * gridW_ + x1 + 1);
  if (narrowGrid_) {
    const uint32_t narrow = static_cast<uint32_t>(bit);
    for (uint32_t k = first; k < end; ++k) grid32_[k] |= narrow;
  } else {
    for (uint32_t k = first; k < end; ++k) grid_[k] |= bit;
  }
  gridSpans_.push_back(first);
  gridSpans_.push_back(end);
}

uint64_t PhysicsWorld::CellsUnder(const Bounds& b) const {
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
    for (int32_t x = x0; x <= x1; ++x) bits |= GridCell(row + static_cast<size_t>(x));
  }
  return bits;
}

int32_t PhysicsWorld::CellOf(uint32_t slot) const {
  const float fx = (placeX_[slot] - gridMinX_) * gridInv_, fz = (placeZ_[slot] - gridMinZ_) * gridInv_;
  const int32_t small = reaches_[slot] <= lazyLimit_;
  const int32_t inside = small & (fx >= 0.0f) & (fz >= 0.0f) & (fx < static_cast<float>(gridW_)) &
                         (fz < static_cast<float>(gridH_));
  const int32_t cell =
      static_cast<int32_t>(inside ? fz : 0.0f) * gridW_ + static_cast<int32_t>(inside ? fx : 0.0f);
  return inside ? cell : small - 2;
}

void PhysicsWorld::Visit(uint32_t slot) {
  const int32_t cell = CellOf(slot);
  uint64_t bits = 0;
  if (cell == kNotSmall) {
    const Mode mode = modes_[slot];
    if (mode == Mode::Lazy || mode == Mode::Exact) QueryExact(slot);
  } else {
    bits = (cell >= 0 ? GridCell(static_cast<size_t>(cell)) | bigBits_ : bigBits_) & touches_[layers_[slot]];
  }
  if (bits) ListLazy(lazyList_.data(), lazyCount_, narrowGrid_, slot, bits);
}

// A sphere round its position: its radius from the kept scale is within rounding of the one
// its matrix gives, so the spheres just inside and just outside it decide all but a hair's
// breadth, which the matrix settles.
inline void PhysicsWorld::TestLazy(uint32_t slot, uint64_t candidates, [[maybe_unused]] bool fewTriggers) {
#if defined(__SSE2__)
  // Up to 64 triggers each has a bit of its own, and the candidates have passed the layer
  // filter already: a round collider needs nothing but its place and radius, and waits in
  // the list of each candidate for TestBucket.
  if (fewTriggers && !ignores_[slot]) {
    const float r = radii_[slot];
    const float outer = r * (1.0f + kRadiusSlack);
    const __m128 at = _mm_setr_ps(placeX_[slot], placeY_[slot], placeZ_[slot], 0.0f);
    const __m128 o = _mm_set1_ps(outer), limit = _mm_set1_ps(kCoordLimit);
    // Within the coordinate limit as Finite would find the sphere's bounds.
    const __m128 within = _mm_and_ps(_mm_cmpge_ps(_mm_sub_ps(at, o), _mm_sub_ps(_mm_setzero_ps(), limit)),
                                     _mm_cmple_ps(_mm_add_ps(at, o), limit));
    if (r >= 0.0f && _mm_movemask_ps(within) == 0xF) [[likely]] {
      for (uint64_t bits = candidates; bits; bits &= bits - 1)
        buckets_[static_cast<size_t>(std::countr_zero(bits))].push_back(slot);
      return;
    }
  }
#endif
  TestLazyAnyway(slot, candidates);
}

void PhysicsWorld::FindPairs() {
  const size_t count = proxies_.size();
  exactSlot_ = kNoSlot;
  buckets_.resize(std::max(buckets_.size(), trigs_.size()));
  for (auto& b : buckets_) b.clear();
  // Round colliders wait in the triggers' buckets only for the four-lane TestBucket.
  const bool fewTriggers = fourLane_ && trigs_.size() <= 64;
  // Each collider writes its entry whether or not it has candidates: the list spans the slots.
  if (lazyList_.size() < 2 * count) lazyList_.resize(2 * count);
  lazyCount_ = 0;
  if (narrowGrid_) {
    bigBits_ ? ScanLazy<uint32_t, true>(grid32_.data()) : ScanLazy<uint32_t, false>(grid32_.data());
    for (size_t i = 0; i < lazyCount_; ++i) {
      const uint64_t e = lazyList_[i];
      TestLazy(static_cast<uint32_t>(e), e >> 32, fewTriggers);
    }
  } else {
    bigBits_ ? ScanLazy<uint64_t, true>(grid_.data()) : ScanLazy<uint64_t, false>(grid_.data());
    for (size_t i = 0; i < lazyCount_; ++i)
      TestLazy(static_cast<uint32_t>(lazyList_[2 * i]), lazyList_[2 * i + 1], fewTriggers);
  }
#if defined(__SSE2__)
  // The contacts are written four at a time, a few past the last one kept.
  size_t waiting = 0;
  for (size_t ti = 0; ti < trigs_.size(); ++ti) waiting += buckets_[ti].size();
  if (waiting == 0) return;
  if (pairScratch_.size() < waiting + 4) pairScratch_.resize(waiting + 4);
  Contact* out = pairScratch_.data();
  for (size_t ti = 0; ti < trigs_.size(); ++ti) TestBucket(ti, out);
  current_.insert(current_.end(), pairScratch_.data(), out);
#endif
}

template <class Cell, bool kBig>
void PhysicsWorld::ScanLazy([[maybe_unused]] const Cell* grid) {  // read by the SSE2 path
  const uint32_t count = static_cast<uint32_t>(proxies_.size());
  // The cell under each collider names every trigger that may touch it, and mostly none.
  uint32_t s = 0;
#if defined(__SSE2__)
  // Four at a time, as CellOf finds each.
  const __m128 minX = _mm_set1_ps(gridMinX_), minZ = _mm_set1_ps(gridMinZ_), inv = _mm_set1_ps(gridInv_);
  const __m128 limit = _mm_set1_ps(lazyLimit_), zero = _mm_setzero_ps();
  const __m128 width = _mm_set1_ps(static_cast<float>(gridW_));
  const __m128 lastColumn = _mm_set1_ps(static_cast<float>(std::max(gridW_ - 1, 0)));
  const __m128 lastRow = _mm_set1_ps(static_cast<float>(std::max(gridH_ - 1, 0)));
  const float* const xs = placeX_.data();
  const float* const zs = placeZ_.data();
  const float* const reaches = reaches_.data();
  const uint64_t* touches = touches_;
  const uint8_t* layers = layers_.data();
  const uint64_t big = bigBits_;
  constexpr bool kNarrow = std::is_same_v<Cell, uint32_t>;
  uint64_t* out = lazyList_.data();
  size_t n = lazyCount_;
  // Groups with a trigger or a larger collider, rare, are visited after the pass: a call in
  // the loop would cost it the registers that hold the grid's constants.
  if (rareGroups_.size() < count / 4 + 1) rareGroups_.resize(count / 4 + 1);
  uint32_t* rare = rareGroups_.data();
  size_t rareCount = 0;
  alignas(16) int32_t cells[4];
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3), narrowBig = _mm_set1_epi32(static_cast<int32_t>(big));
  const uint32_t fourEnd = fourLane_ ? count & ~3u : 0;
  for (; s < fourEnd; s += 4, layers += 4) {
    const __m128 x = _mm_loadu_ps(xs + s), z = _mm_loadu_ps(zs + s);
    const __m128 small = _mm_cmple_ps(_mm_loadu_ps(reaches + s), limit);
    if (_mm_movemask_ps(small) != 0xF) [[unlikely]] {
      rare[rareCount++] = s;
      continue;
    }
    // Off the grid, a lane takes the nearest cell of its edge (and not a number the first):
    // more candidates than it needs, never fewer, and no test of its own. Without a grid
    // every lane reads the one empty cell.
    const __m128 fx = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(x, minX), inv), zero), lastColumn);
    const __m128 fz = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(z, minZ), inv), zero), lastRow);
    // Row times width plus column, in floats: exact, the grid having far fewer than 2^24 cells.
    const __m128 column = _mm_cvtepi32_ps(_mm_cvttps_epi32(fx));
    const __m128 row = _mm_cvtepi32_ps(_mm_cvttps_epi32(fz));
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(row, width), column)));
    // Without a branch per lane: most name no trigger at all, and the ones that do follow no
    // pattern a branch could learn. Each lane writes its entry; only one with candidates keeps it.
    if constexpr (kNarrow) {
      // All four lanes in one register. A swarm's craft register together, so the four are
      // mostly of one layer: what it touches is read once.
      __m128i bits = _mm_setr_epi32(static_cast<int32_t>(grid[cells[0]]), static_cast<int32_t>(grid[cells[1]]),
                                    static_cast<int32_t>(grid[cells[2]]), static_cast<int32_t>(grid[cells[3]]));
      if constexpr (kBig) bits = _mm_or_si128(bits, narrowBig);
      uint32_t four;
      std::memcpy(&four, layers, sizeof four);
      const auto touch = [&](uint32_t lane) { return static_cast<int32_t>(touches[layers[lane]]); };
      const __m128i mask = four == (four & 0xFFu) * 0x01010101u
                               ? _mm_set1_epi32(touch(0))
                               : _mm_setr_epi32(touch(0), touch(1), touch(2), touch(3));
      bits = _mm_and_si128(bits, mask);
      const uint32_t keep =
          ~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(bits, _mm_setzero_si128()))));
      // Entries as ListLazy writes them: the candidates above the slot.
      const __m128i slots = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(s)), lanes);
      const __m128i low = _mm_unpacklo_epi32(slots, bits), high = _mm_unpackhi_epi32(slots, bits);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), low);
      n += keep & 1;
      _mm_storeh_pd(reinterpret_cast<double*>(out + n), _mm_castsi128_pd(low));
      n += keep >> 1 & 1;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), high);
      n += keep >> 2 & 1;
      _mm_storeh_pd(reinterpret_cast<double*>(out + n), _mm_castsi128_pd(high));
      n += keep >> 3 & 1;
    } else {
      auto bits = [&](int lane) {
        const uint64_t cell = grid[cells[lane]];
        return (kBig ? cell | big : cell) & touches[layers[lane]];
      };
      for (uint32_t lane = 0; lane < 4; ++lane) ListLazy(out, n, kNarrow, s + lane, bits(static_cast<int>(lane)));
    }
  }
  lazyCount_ = n;
  for (size_t g = 0; g < rareCount; ++g) {
    for (uint32_t i = 0; i < 4; ++i) Visit(rare[g] + i);
  }
#endif
  for (; s < count; ++s) Visit(s);
}

#if defined(__SSE2__)
// SphereMeets for four of the colliders waiting on trigger `ti` at a time, lane by lane in
// the same order of operations as the plain one, so that it decides exactly as that would;
// without a branch on the outcome, which follows no pattern.
void PhysicsWorld::TestBucket(size_t ti, Contact*& out) {
  const std::vector<uint32_t>& waiting = buckets_[ti];
  if (waiting.empty()) return;
  const Probe& t = probes_[ti];
  const uint32_t tslot = trigs_[ti].slot, tseq = trigs_[ti].seq;
  __m128 lo[3], hi[3], center[3], half[3], axis[3][3];  // axis[i][k]: component k of axis i
  for (int k = 0; k < 3; ++k) {
    lo[k] = _mm_set1_ps(t.lo[k]);
    hi[k] = _mm_set1_ps(t.hi[k]);
    center[k] = _mm_set1_ps(t.center[k]);
    half[k] = _mm_set1_ps(t.half[k]);
    axis[k][0] = _mm_set1_ps(t.axisX[k]);
    axis[k][1] = _mm_set1_ps(t.axisY[k]);
    axis[k][2] = _mm_set1_ps(t.axisZ[k]);
  }
  const __m128 radius = _mm_set1_ps(t.radius), zero = _mm_setzero_ps(), sign = _mm_set1_ps(-0.0f);
  const __m128 innerScale = _mm_set1_ps(1.0f - kRadiusSlack), outerScale = _mm_set1_ps(1.0f + kRadiusSlack);
  const size_t count = waiting.size();
  for (size_t k = 0; k < count; k += 4) {
    // A short last group repeats its last collider in the lanes past the end, then drops them.
    const size_t lanes = std::min<size_t>(4, count - k);
    uint32_t slot[4];
    for (size_t l = 0; l < 4; ++l) slot[l] = waiting[k + std::min(l, lanes - 1)];
    auto gather = [&](const std::vector<float>& v) { return _mm_setr_ps(v[slot[0]], v[slot[1]], v[slot[2]], v[slot[3]]); };
    const __m128 x = gather(placeX_), y = gather(placeY_), z = gather(placeZ_);
    const __m128 r = _mm_setr_ps(radii_[slot[0]], radii_[slot[1]], radii_[slot[2]], radii_[slot[3]]);
    const __m128 inner = _mm_mul_ps(r, innerScale), outer = _mm_mul_ps(r, outerScale);
    const __m128 p[3] = {x, y, z};
    auto misses = [&](__m128 v) {
      __m128 m = zero;
      for (int a = 0; a < 3; ++a)
        m = _mm_or_ps(m, _mm_or_ps(_mm_cmplt_ps(_mm_add_ps(p[a], v), lo[a]), _mm_cmplt_ps(hi[a], _mm_sub_ps(p[a], v))));
      return m;
    };
    const __m128 d[3] = {_mm_sub_ps(x, center[0]), _mm_sub_ps(y, center[1]), _mm_sub_ps(z, center[2])};
    __m128 sq[3], within, beyond;
    if (t.box) {
      // Along axis i, then how far past the face (0 inside).
      for (int i = 0; i < 3; ++i) {
        const __m128 along = _mm_add_ps(_mm_add_ps(_mm_mul_ps(d[0], axis[i][0]), _mm_mul_ps(d[1], axis[i][1])),
                                        _mm_mul_ps(d[2], axis[i][2]));
        const __m128 excess = _mm_max_ps(_mm_sub_ps(_mm_andnot_ps(sign, along), half[i]), zero);
        sq[i] = _mm_mul_ps(excess, excess);
      }
      within = _mm_mul_ps(inner, inner);
      beyond = _mm_mul_ps(outer, outer);
    } else {
      for (int i = 0; i < 3; ++i) sq[i] = _mm_mul_ps(d[i], d[i]);
      const __m128 a = _mm_add_ps(inner, radius), b = _mm_add_ps(outer, radius);
      within = _mm_mul_ps(a, a);
      beyond = _mm_mul_ps(b, b);
    }
    const __m128 dist2 = _mm_add_ps(_mm_add_ps(sq[0], sq[1]), sq[2]);
    const __m128 near = _mm_andnot_ps(misses(outer), _mm_cmpngt_ps(dist2, beyond));
    const __m128 sure = _mm_and_ps(near, _mm_andnot_ps(misses(inner), _mm_cmple_ps(dist2, within)));
    const int keep = (1 << lanes) - 1;
    const int sureBits = _mm_movemask_ps(sure) & keep, unsureBits = _mm_movemask_ps(near) & ~sureBits & keep;
    // Every lane writes its contact; a sure one keeps it, an unsure one if the exact shapes meet.
    auto contact = [&](size_t l) {
      const uint32_t seq = seqs_[slot[l]];
      const bool first = seq < tseq;
      return Contact{PairKey(seq, tseq), first ? slot[l] : tslot, first ? tslot : slot[l]};
    };
    for (size_t l = 0; l < 4; ++l) {
      *out = contact(l);
      out += (sureBits >> l) & 1;
    }
    if (unsureBits) [[unlikely]] {
      for (size_t l = 0; l < lanes; ++l) {
        if ((unsureBits >> l & 1) && Settle(slot[l], ti)) *out++ = contact(l);
      }
    }
  }
}
#endif

void PhysicsWorld::TestLazyAnyway(uint32_t slot, uint64_t candidates) {
  const float r = radii_[slot];
  const glm::vec3 p = Position(slot);
  const float inner = r * (1.0f - kRadiusSlack), outer = r * (1.0f + kRadiusSlack);
  const glm::vec3 lo = p - glm::vec3(outer), hi = p + glm::vec3(outer);
  if (r >= 0.0f && lo.x >= -kCoordLimit && lo.y >= -kCoordLimit && lo.z >= -kCoordLimit &&
      hi.x <= kCoordLimit && hi.y <= kCoordLimit && hi.z <= kCoordLimit) {
    ForCandidates(slot, candidates, 0, [&](const WorldShape& other) {
      const int known = SphereMeets(p, inner, outer, other);
      return known >= 0 ? known == 1 : Settle(slot, static_cast<size_t>(&other - trigShapes_.data()));
    });
    return;
  }
  WorldShape w;
  if (PlaceShape(slot, w)) TestCandidates(slot, w, candidates, 0);
}

bool PhysicsWorld::Settle(uint32_t slot, size_t ti) {
  // Placed once per step and collider, into a shape kept by the world.
  if (exactSlot_ != slot) {
    exactSlot_ = slot;
    exactFinite_ = PlaceShape(slot, exactScratch_[0]);
  }
  return exactFinite_ && ShapesOverlap(exactScratch_[0], trigShapes_[ti]);
}

void PhysicsWorld::QueryExact(uint32_t slot) {
  WorldShape w;
  if (!PlaceShape(slot, w)) return;
  const uint64_t bits = (CellsUnder(Bounds{w.aabbMin.x, w.aabbMin.z, w.aabbMax.x, w.aabbMax.z}) | bigBits_) &
                        touches_[layers_[slot]];
  if (bits) TestCandidates(slot, w, bits, 0);
}

template <class Meets>
void PhysicsWorld::ForCandidates(uint32_t slot, uint64_t candidates, uint32_t afterSeq, Meets&& meets) {
  const uint32_t touches = layerMask_[layers_[slot]];
  const bool ignores = ignores_[slot] != 0;
  const size_t count = trigs_.size();
  for (uint64_t bits = candidates; bits; bits &= bits - 1) {
    for (size_t ti = static_cast<size_t>(std::countr_zero(bits)); ti < count; ti += 64) {
      const Trig& t = trigs_[ti];
      if (t.seq <= afterSeq) continue;
      if (layersFiltered_ && !(touches & (1u << t.layer))) continue;
      // An ignored pair is listed on both sides.
      if (ignores && t.ignores &&
          proxies_[slot].collider->Ignores(proxies_[t.slot].collider->GetInstanceID()))
        continue;
      if (meets(trigShapes_[ti])) AddPair(slot, t.slot);
    }
  }
}

void PhysicsWorld::TestCandidates(uint32_t slot, const WorldShape& shape, uint64_t candidates,
                                  uint32_t afterSeq) {
  ForCandidates(slot, candidates, afterSeq,
                [&](const WorldShape& other) { return ShapesOverlap(shape, other); });
}

void PhysicsWorld::TestTriggerPairs() {
  // Each pair once, from the trigger registered first.
  for (size_t qi = 0; qi < trigs_.size(); ++qi) {
    const Trig& q = trigs_[qi];
    const uint64_t bits = (q.big ? allBits_ : CellsUnder(q.bounds) | bigBits_) & touches_[q.layer];
    if (bits) TestCandidates(q.slot, trigShapes_[qi], bits, q.seq);
  }
}

void PhysicsWorld::SortContacts() {
  // Keys are unique. Most contacts come trigger by trigger, each trigger's in slot order, which
  // is mostly registration order: a few runs, merged.
  SortRuns(current_, sortScratch_, [](const Contact& k) { return k.key; });
}

void PhysicsWorld::AddPair(uint32_t a, uint32_t b) {
  if (seqs_[a] > seqs_[b]) std::swap(a, b);
  current_.push_back(Contact{PairKey(seqs_[a], seqs_[b]), a, b});
}

// ---- delivery ----

void PhysicsWorld::Drain() {
  if (draining_) return;  // the running drain picks up what was queued
  draining_ = true;
  while (cursor_ < queue_.size()) {
    // Contacts name slots all over memory: while one is delivered, what the slots of the
    // events just ahead hold is fetched. A lasting contact's callback mostly reads no more of
    // the other side than its tag (see ContactTag).
    constexpr size_t kAhead = 12;
    if (cursor_ + kAhead < queue_.size()) {
      const Event& f = queue_[cursor_ + kAhead];
      Prefetch(&proxies_[f.a]);
      Prefetch(&proxies_[f.b]);
      Prefetch(&tags_[f.a]);
      Prefetch(&tags_[f.b]);
    }
    const Event e = queue_[cursor_++];  // a copy: callbacks may grow the queue
    Collider* a;
    Collider* b;
    if (e.kind == EventKind::Exit) {
      // While both are registered where they were when the contact ended (the registration
      // numbers make the key), the slots name them; otherwise their handles tell whether
      // they still live.
      if (PairKey(proxies_[e.a].seq, proxies_[e.b].seq) == e.key) {
        a = proxies_[e.a].collider;
        b = proxies_[e.b].collider;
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
      if (removals_ != 0) {
        if (PairKey(proxies_[e.a].seq, proxies_[e.b].seq) != e.key) continue;
        if (pairEnds_ != 0 && !HasContact(e.key)) continue;
      }
      a = proxies_[e.a].collider;
      b = proxies_[e.b].collider;
    }
    // Destruction waits for the end of the frame, so neither is freed by the first side's calls.
    if (proxies_[e.a].collider != a || MayHear(e.a, e.kind)) Deliver(e.a, *a, e.b, *b, e.kind);
    if (proxies_[e.b].collider != b || MayHear(e.b, e.kind)) Deliver(e.b, *b, e.a, *a, e.kind);
  }
  heardOther_ = nullptr;
  queue_.clear();
  cursor_ = 0;
  draining_ = false;
}

namespace {

constexpr uint8_t KindBit(uint8_t kind) { return static_cast<uint8_t>(1u << kind); }

}  // namespace

uint8_t PhysicsWorld::Hears(Component& c) {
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

bool PhysicsWorld::MayHear(uint32_t slot, EventKind kind) const {
  return hears_[slot] & KindBit(static_cast<uint8_t>(kind));
}

void PhysicsWorld::ComponentsChanged(const Transform& t) {
  for (uint32_t s = t.poseSlot_; s != kNoSlot; s = nextOnObject_[s]) {
    hears_[s] = 0xFF;
    tags_[s] = {};
  }
}

const PhysicsWorld::Tag& PhysicsWorld::TagOf(const Collider& c) {
  static constexpr Tag kNone{};
  if (&c == heardOther_) return heardWorld_->tags_[heardSlot_];
  return c.world_ ? c.world_->tags_[c.proxy_] : kNone;
}

void PhysicsWorld::SetTag(const Collider& c, const Tag& tag) {
  if (c.world_) c.world_->tags_[c.proxy_] = tag;
}

void PhysicsWorld::Deliver(uint32_t slot, Collider& self, uint32_t otherSlot, Collider& other, EventKind kind) {
  if (self.IsDestroying()) return;  // a destroyed collider leaves silently on its own side
  GameObject& go = self.GetGameObject();
  if (go.IsDestroying()) return;
  // The other side's slot, for ContactTag while the callbacks run (only while the slot is
  // still its own; Unregister forgets it should a callback end its registration).
  heardOther_ = proxies_[otherSlot].collider == &other ? &other : nullptr;
  heardWorld_ = this;
  heardSlot_ = otherSlot;
  // Behaviours added by a callback wait for the next event: the list is taken now.
  const uint64_t version = go.ComponentsVersion();
  if (proxies_[slot].collider == &self) {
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

void PhysicsWorld::Call(const GameObject& go, Behaviour* const* behaviours, size_t count, uint64_t version,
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
