/*
 * Writes a batch of positions into the slots' place arrays, link i taking element i of x, y and z.
 * Four lone links on consecutive slots go with one store per axis; other groups and the leftover
 * tail go through MoveEach, link by link.
 */
#include "engine/physics/FeedLinks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

void FeedLinks::Move(ColliderSlots& slots, const PhysicsLink* links, const float* x, const float* y,
                     const float* z, size_t count, [[maybe_unused]] bool fourLane) {
  size_t i = 0;
#if defined(__SSE2__)
  // The arrays' bases are read once: a store through one may not change them, as far as the
  // compiler knows.
  float* const xs = slots.placeX.data();
  float* const ys = slots.placeY.data();
  float* const zs = slots.placeZ.data();
  const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
  // Whole groups only: a count of 10 gives 8, leaving two links for the last MoveEach.
  const size_t fourEnd = fourLane ? count & ~size_t{3} : 0;
  for (; i < fourEnd; i += 4) {
    const uint32_t first = links[i].bits_;
    // Reads four links as 32-bit lanes, so PhysicsLink must hold nothing but bits_.
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(links + i));
    // The mark is carried along: from a lone link to slot 5, run holds marked slots 5 to 8.
    const __m128i run = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(first)), step);
    // Lone links all four, and none past the last slot (an empty link).
    if (first < kLone || first > PhysicsLink::kNone - 4 ||
        _mm_movemask_epi8(_mm_cmpeq_epi32(four, run)) != 0xFFFF) [[unlikely]] {
      MoveEach(slots, links + i, x + i, y + i, z + i, 4);
      continue;
    }
    const uint32_t slot = first & ~kLone;
    // Unaligned, as a run may start at any slot.
    _mm_storeu_ps(xs + slot, _mm_loadu_ps(x + i));
    _mm_storeu_ps(ys + slot, _mm_loadu_ps(y + i));
    _mm_storeu_ps(zs + slot, _mm_loadu_ps(z + i));
  }
#endif
  MoveEach(slots, links + i, x + i, y + i, z + i, count - i);
}

void FeedLinks::MoveEach(ColliderSlots& slots, const PhysicsLink* links, const float* x, const float* y,
                         const float* z, size_t count) {
  float* const xs = slots.placeX.data();
  float* const ys = slots.placeY.data();
  float* const zs = slots.placeZ.data();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t link = links[i].bits_;
    if (link == PhysicsLink::kNone) continue;
    // Unmarked, the link names the first of several colliders, and each must move.
    if (!(link & kLone)) [[unlikely]] {
      Move(slots, links[i], glm::vec3(x[i], y[i], z[i]));
      continue;
    }
    const uint32_t slot = link & ~kLone;
    xs[slot] = x[i], ys[slot] = y[i], zs[slot] = z[i];
  }
}

}  // namespace engine
