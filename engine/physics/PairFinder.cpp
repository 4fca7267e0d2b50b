#include "engine/physics/PairFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>

#include "engine/physics/Limits.h"

namespace engine {
namespace {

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

void PairFinder::Find(const ColliderSlots& slots, const TriggerGrid& grid, std::vector<Contact>& found) {
  slots_ = &slots;
  grid_ = &grid;
  found_ = &found;
  FindPairs();
  TestTriggerPairs();
}

int32_t PairFinder::CellOf(uint32_t slot) const {
  const float fx = (slots_->placeX[slot] - grid_->MinX()) * grid_->Inverse(),
              fz = (slots_->placeZ[slot] - grid_->MinZ()) * grid_->Inverse();
  const int32_t small = slots_->reaches[slot] <= grid_->LazyLimit();
  const int32_t inside = small & (fx >= 0.0f) & (fz >= 0.0f) & (fx < static_cast<float>(grid_->Width())) &
                         (fz < static_cast<float>(grid_->Height()));
  const int32_t cell =
      static_cast<int32_t>(inside ? fz : 0.0f) * grid_->Width() + static_cast<int32_t>(inside ? fx : 0.0f);
  return inside ? cell : small - 2;
}

void PairFinder::Visit(uint32_t slot) {
  const int32_t cell = CellOf(slot);
  uint64_t bits = 0;
  if (cell == kNotSmall) {
    const ColliderSlots::Mode mode = slots_->modes[slot];
    if (mode == ColliderSlots::Mode::Lazy || mode == ColliderSlots::Mode::Exact) QueryExact(slot);
  } else {
    bits = (cell >= 0 ? grid_->Cell(static_cast<size_t>(cell)) | grid_->BigBits() : grid_->BigBits()) &
           grid_->Touches(slots_->layers[slot]);
  }
  if (bits) ListLazy(lazyList_.data(), lazyCount_, grid_->Narrow(), slot, bits);
}

// A sphere round its position: its radius from the kept scale is within rounding of the one
// its matrix gives, so the spheres just inside and just outside it decide all but a hair's
// breadth, which the matrix settles.
inline void PairFinder::TestLazy(uint32_t slot, uint64_t candidates, [[maybe_unused]] bool fewTriggers) {
#if defined(__SSE2__)
  // Up to 64 triggers each has a bit of its own, and the candidates have passed the layer
  // filter already: a round collider needs nothing but its place and radius, and waits in
  // the list of each candidate for TestBucket.
  if (fewTriggers && !slots_->ignores[slot]) {
    const float r = slots_->radii[slot];
    const float outer = r * (1.0f + physics::kRadiusSlack);
    const __m128 at = _mm_setr_ps(slots_->placeX[slot], slots_->placeY[slot], slots_->placeZ[slot], 0.0f);
    const __m128 o = _mm_set1_ps(outer), limit = _mm_set1_ps(physics::kCoordLimit);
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

void PairFinder::FindPairs() {
  const size_t count = slots_->Size();
  exactSlot_ = ColliderSlots::kNoSlot;
  buckets_.resize(std::max(buckets_.size(), grid_->Count()));
  for (auto& b : buckets_) b.clear();
  // Round colliders wait in the triggers' buckets only for the four-lane TestBucket.
  const bool fewTriggers = fourLane_ && grid_->Count() <= 64;
  // Each collider writes its entry whether or not it has candidates: the list spans the slots.
  if (lazyList_.size() < 2 * count) lazyList_.resize(2 * count);
  lazyCount_ = 0;
  if (grid_->Narrow()) {
    grid_->BigBits() ? ScanLazy<uint32_t, true>(grid_->Cells32())
                     : ScanLazy<uint32_t, false>(grid_->Cells32());
    for (size_t i = 0; i < lazyCount_; ++i) {
      const uint64_t e = lazyList_[i];
      TestLazy(static_cast<uint32_t>(e), e >> 32, fewTriggers);
    }
  } else {
    grid_->BigBits() ? ScanLazy<uint64_t, true>(grid_->Cells64())
                     : ScanLazy<uint64_t, false>(grid_->Cells64());
    for (size_t i = 0; i < lazyCount_; ++i)
      TestLazy(static_cast<uint32_t>(lazyList_[2 * i]), lazyList_[2 * i + 1], fewTriggers);
  }
#if defined(__SSE2__)
  // The contacts are written four at a time, a few past the last one kept.
  size_t waiting = 0;
  for (size_t ti = 0; ti < grid_->Count(); ++ti) waiting += buckets_[ti].size();
  if (waiting == 0) return;
  if (pairScratch_.size() < waiting + 4) pairScratch_.resize(waiting + 4);
  Contact* out = pairScratch_.data();
  for (size_t ti = 0; ti < grid_->Count(); ++ti) TestBucket(ti, out);
  found_->insert(found_->end(), pairScratch_.data(), out);
#endif
}

template <class Cell, bool kBig>
void PairFinder::ScanLazy([[maybe_unused]] const Cell* grid) {  // read by the SSE2 path
  const uint32_t count = static_cast<uint32_t>(slots_->Size());
  // The cell under each collider names every trigger that may touch it, and mostly none.
  uint32_t s = 0;
#if defined(__SSE2__)
  // Four at a time, as CellOf finds each.
  const __m128 minX = _mm_set1_ps(grid_->MinX()), minZ = _mm_set1_ps(grid_->MinZ()),
               inv = _mm_set1_ps(grid_->Inverse());
  const __m128 limit = _mm_set1_ps(grid_->LazyLimit()), zero = _mm_setzero_ps();
  const __m128 width = _mm_set1_ps(static_cast<float>(grid_->Width()));
  const __m128 lastColumn = _mm_set1_ps(static_cast<float>(std::max(grid_->Width() - 1, 0)));
  const __m128 lastRow = _mm_set1_ps(static_cast<float>(std::max(grid_->Height() - 1, 0)));
  const float* const xs = slots_->placeX.data();
  const float* const zs = slots_->placeZ.data();
  const float* const reaches = slots_->reaches.data();
  const uint64_t* touches = grid_->TouchesByLayer();
  const uint8_t* layers = slots_->layers.data();
  const uint64_t big = grid_->BigBits();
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
    _mm_store_si128(reinterpret_cast<__m128i*>(cells),
                    _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(row, width), column)));
    // Without a branch per lane: most name no trigger at all, and the ones that do follow no
    // pattern a branch could learn. Each lane writes its entry; only one with candidates keeps it.
    if constexpr (kNarrow) {
      // All four lanes in one register. A swarm's craft register together, so the four are
      // mostly of one layer: what it touches is read once.
      __m128i bits =
          _mm_setr_epi32(static_cast<int32_t>(grid[cells[0]]), static_cast<int32_t>(grid[cells[1]]),
                         static_cast<int32_t>(grid[cells[2]]), static_cast<int32_t>(grid[cells[3]]));
      if constexpr (kBig) bits = _mm_or_si128(bits, narrowBig);
      uint32_t four;
      std::memcpy(&four, layers, sizeof four);
      const auto touch = [&](uint32_t lane) { return static_cast<int32_t>(touches[layers[lane]]); };
      const __m128i mask = four == (four & 0xFFu) * 0x01010101u
                               ? _mm_set1_epi32(touch(0))
                               : _mm_setr_epi32(touch(0), touch(1), touch(2), touch(3));
      bits = _mm_and_si128(bits, mask);
      const uint32_t keep = ~static_cast<uint32_t>(
          _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(bits, _mm_setzero_si128()))));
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
      for (uint32_t lane = 0; lane < 4; ++lane)
        ListLazy(out, n, kNarrow, s + lane, bits(static_cast<int>(lane)));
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
void PairFinder::TestBucket(size_t ti, Contact*& out) {
  const std::vector<uint32_t>& waiting = buckets_[ti];
  if (waiting.empty()) return;
  const TriggerGrid::Probe& t = grid_->ProbeOf(ti);
  const uint32_t tslot = grid_->Trigs()[ti].slot, tseq = grid_->Trigs()[ti].seq;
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
  const __m128 innerScale = _mm_set1_ps(1.0f - physics::kRadiusSlack),
               outerScale = _mm_set1_ps(1.0f + physics::kRadiusSlack);
  const size_t count = waiting.size();
  for (size_t k = 0; k < count; k += 4) {
    // A short last group repeats its last collider in the lanes past the end, then drops them.
    const size_t lanes = std::min<size_t>(4, count - k);
    uint32_t slot[4];
    for (size_t l = 0; l < 4; ++l) slot[l] = waiting[k + std::min(l, lanes - 1)];
    auto gather = [&](const std::vector<float>& v) {
      return _mm_setr_ps(v[slot[0]], v[slot[1]], v[slot[2]], v[slot[3]]);
    };
    const __m128 x = gather(slots_->placeX), y = gather(slots_->placeY), z = gather(slots_->placeZ);
    const __m128 r = gather(slots_->radii);
    const __m128 inner = _mm_mul_ps(r, innerScale), outer = _mm_mul_ps(r, outerScale);
    const __m128 p[3] = {x, y, z};
    auto misses = [&](__m128 v) {
      __m128 m = zero;
      for (int a = 0; a < 3; ++a)
        m = _mm_or_ps(
            m, _mm_or_ps(_mm_cmplt_ps(_mm_add_ps(p[a], v), lo[a]), _mm_cmplt_ps(hi[a], _mm_sub_ps(p[a], v))));
      return m;
    };
    const __m128 d[3] = {_mm_sub_ps(x, center[0]), _mm_sub_ps(y, center[1]), _mm_sub_ps(z, center[2])};
    __m128 sq[3], within, beyond;
    if (t.box) {
      // Along axis i, then how far past the face (0 inside).
      for (int i = 0; i < 3; ++i) {
        const __m128 along =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(d[0], axis[i][0]), _mm_mul_ps(d[1], axis[i][1])),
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
      const uint32_t seq = slots_->seqs[slot[l]];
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

void PairFinder::TestLazyAnyway(uint32_t slot, uint64_t candidates) {
  const float r = slots_->radii[slot];
  const glm::vec3 p = slots_->Position(slot);
  const float inner = r * (1.0f - physics::kRadiusSlack), outer = r * (1.0f + physics::kRadiusSlack);
  const glm::vec3 lo = p - glm::vec3(outer), hi = p + glm::vec3(outer);
  if (r >= 0.0f && lo.x >= -physics::kCoordLimit && lo.y >= -physics::kCoordLimit &&
      lo.z >= -physics::kCoordLimit && hi.x <= physics::kCoordLimit && hi.y <= physics::kCoordLimit &&
      hi.z <= physics::kCoordLimit) {
    ForCandidates(slot, candidates, 0, [&](const WorldShape& other) {
      const int known = SphereMeets(p, inner, outer, other);
      return known >= 0 ? known == 1 : Settle(slot, static_cast<size_t>(&other - grid_->Shapes().data()));
    });
    return;
  }
  WorldShape w;
  if (slots_->PlaceShape(slot, w)) TestCandidates(slot, w, candidates, 0);
}

bool PairFinder::Settle(uint32_t slot, size_t ti) {
  // Placed once per step and collider, into a shape kept by the world.
  if (exactSlot_ != slot) {
    exactSlot_ = slot;
    exactFinite_ = slots_->PlaceShape(slot, exactScratch_[0]);
  }
  return exactFinite_ && ShapesOverlap(exactScratch_[0], grid_->Shapes()[ti]);
}

void PairFinder::QueryExact(uint32_t slot) {
  WorldShape w;
  if (!slots_->PlaceShape(slot, w)) return;
  const uint64_t bits =
      (grid_->CellsUnder(TriggerGrid::Bounds{w.aabbMin.x, w.aabbMin.z, w.aabbMax.x, w.aabbMax.z}) |
       grid_->BigBits()) &
      grid_->Touches(slots_->layers[slot]);
  if (bits) TestCandidates(slot, w, bits, 0);
}

template <class Meets>
void PairFinder::ForCandidates(uint32_t slot, uint64_t candidates, uint32_t afterSeq, Meets&& meets) {
  const uint32_t touches = slots_->layerMask[slots_->layers[slot]];
  const bool ignores = slots_->ignores[slot] != 0;
  const size_t count = grid_->Count();
  for (uint64_t bits = candidates; bits; bits &= bits - 1) {
    for (size_t ti = static_cast<size_t>(std::countr_zero(bits)); ti < count; ti += 64) {
      const TriggerGrid::Trig& t = grid_->Trigs()[ti];
      if (t.seq <= afterSeq) continue;
      if (slots_->layersFiltered && !(touches & (1u << t.layer))) continue;
      // An ignored pair is listed on both sides.
      if (ignores && t.ignores &&
          slots_->proxies[slot].collider->Ignores(slots_->proxies[t.slot].collider->GetInstanceID()))
        continue;
      if (meets(grid_->Shapes()[ti])) AddPair(slot, t.slot);
    }
  }
}

void PairFinder::TestCandidates(uint32_t slot, const WorldShape& shape, uint64_t candidates,
                                uint32_t afterSeq) {
  ForCandidates(slot, candidates, afterSeq,
                [&](const WorldShape& other) { return ShapesOverlap(shape, other); });
}

void PairFinder::TestTriggerPairs() {
  // Each pair once, from the trigger registered first.
  for (size_t qi = 0; qi < grid_->Count(); ++qi) {
    const TriggerGrid::Trig& q = grid_->Trigs()[qi];
    const uint64_t bits =
        (q.big ? grid_->AllBits() : grid_->CellsUnder(q.bounds) | grid_->BigBits()) & grid_->Touches(q.layer);
    if (bits) TestCandidates(q.slot, grid_->Shapes()[qi], bits, q.seq);
  }
}

void PairFinder::AddPair(uint32_t a, uint32_t b) {
  if (slots_->seqs[a] > slots_->seqs[b]) std::swap(a, b);
  found_->push_back(Contact{PairKey(slots_->seqs[a], slots_->seqs[b]), a, b});
}

}  // namespace engine
