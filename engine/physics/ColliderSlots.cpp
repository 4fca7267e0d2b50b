/*
 * Keeps one entry per collider slot across parallel arrays and sorts each slot into a mode that
 * tells the step how to place it. A slot is taken first, then its pose and settings are written,
 * and only then does Refresh derive mode, reach and radius from them. Freeing runs through the
 * same Refresh, which also keeps the list of trigger slots matching the modes. Layer filtering
 * stands apart, as a symmetric table of bit masks.
 */
#include "engine/physics/ColliderSlots.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Limits.h"

namespace engine {

ColliderSlots::ColliderSlots() { std::fill(std::begin(layerMask), std::end(layerMask), ~0u); }

// A reused slot still holds its last collider's pose, settings and layer, but Free left its mode
// at None, so they count for nothing until the next Refresh.
uint32_t ColliderSlots::Take(Collider& c) {
  uint32_t slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(proxies.size());
    proxies.emplace_back();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (std::vector<float>* v : {&placeX, &placeY, &placeZ}) v->push_back(0.0f);
    reaches.push_back(kNaN);
    radii.push_back(kNaN);
    layers.push_back(0);
    modes.push_back(Mode::None);
    poses.emplace_back();
    locals.emplace_back();
    ignores.push_back(0);
    nextOnObject.push_back(kNoSlot);
    seqs.push_back(0);
  }
  seqs[slot] = nextSeq;
  proxies[slot] = Proxy{&c, &c.GetTransform(), nextSeq++, 0, c.Handle()};
  ++live;
  return slot;
}

void ColliderSlots::Free(uint32_t slot) {
  proxies[slot] = Proxy{};
  seqs[slot] = 0;
  // Needs the proxy cleared first: the null collider gives mode None, which also takes a trigger's
  // slot off triggerSlots.
  Refresh(slot);
  freeSlots.push_back(slot);
  --live;
}

void ColliderSlots::Renumber() {
  std::vector<uint32_t> order;
  for (uint32_t s = 0; s < proxies.size(); ++s) {
    if (proxies[s].collider) order.push_back(s);
  }
  std::sort(order.begin(), order.end(),
            [this](uint32_t x, uint32_t y) { return proxies[x].seq < proxies[y].seq; });
  // Live numbers 5, 9 and 12 become 1, 2 and 3, and nextSeq ends at 4.
  nextSeq = 1;
  for (uint32_t s : order) seqs[s] = proxies[s].seq = nextSeq++;
}

// For a sphere of radius 0.5 centred at (1, 0, 0) under scale (2, 1, 1), the offset is 2 and the
// scaled radius 1, so the reach is 3 before the margin.
float ColliderSlots::LocalReach(const Local& l, const glm::vec3& scale) {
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

void ColliderSlots::Refresh(uint32_t slot) {
  const Mode was = modes[slot];
  const Pose& p = poses[slot];
  const Local& l = locals[slot];
  Mode mode;
  float reach = std::numeric_limits<float>::quiet_NaN(), radius = reach;
  if (!proxies[slot].collider || p.destroying) {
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
  modes[slot] = mode;
  reaches[slot] = reach;
  radii[slot] = radius;
  if (was == mode || (was != Mode::Trigger && mode != Mode::Trigger)) return;
  if (mode == Mode::Trigger) {
    triggerSlots.push_back(slot);
  } else {
    // The slot was in Trigger mode, so it is in the list; the last entry fills its place.
    auto it = std::find(triggerSlots.begin(), triggerSlots.end(), slot);
    *it = triggerSlots.back();
    triggerSlots.pop_back();
  }
}

bool ColliderSlots::PlaceShape(uint32_t slot, WorldShape& out) const {
  const Proxy& p = proxies[slot];
  p.collider->ComputeWorldShape(p.transform->LocalToWorldMatrix(), out);
  return physics::Finite(out);  // a collider placed at infinity touches nothing
}

void ColliderSlots::IgnoreLayers(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  // Ignoring layers 3 and 5 clears bit 5 of entry 3 and bit 3 of entry 5, so a lookup needs only
  // one entry.
  if (ignore) {
    layerMask[layerA] &= ~bitB;
    layerMask[layerB] &= ~bitA;
  } else {
    layerMask[layerA] |= bitB;
    layerMask[layerB] |= bitA;
  }
  // Recounted from every mask, since other pairs may still be ignored after this one is restored.
  layersFiltered = false;
  for (uint32_t m : layerMask) layersFiltered |= m != ~0u;
}

bool ColliderSlots::IgnoresLayers(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (layerMask[layerA] & (1u << layerB)) == 0;
}

}  // namespace engine
