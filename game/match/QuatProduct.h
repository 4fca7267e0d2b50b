// a * (b * (c * d)) of four rotations, as glm works it out: a coin's spin each step. Four
// lanes at once where the CPU has them (SSE2); the plain form is what any other CPU runs and
// what the four-lane one must equal, bit for bit.
#pragma once

#include <glm/gtc/quaternion.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quat_product {

inline glm::quat ProductPlain(const glm::quat& a, const glm::quat& b, const glm::quat& c,
                              const glm::quat& d) {
  return a * (b * (c * d));
}

#if defined(__SSE2__)
// a * b as glm works it out, its four lanes (x, y, z, w) at once: each lane adds the same
// products in the same order, so the result is the same to the bit.
inline __m128 QuatMul(__m128 a, __m128 b) {
  const __m128 t0 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), b);
  const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)),
                               _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3)));
  const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)),
                               _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2)));
  const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)),
                               _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1)));
  // w subtracts the products that x, y and z add.
  const __m128 negW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0));
  return _mm_sub_ps(_mm_add_ps(_mm_add_ps(t0, _mm_xor_ps(t1, negW)), _mm_xor_ps(t2, negW)), t3);
}
#endif

// ProductPlain, four lanes at once where the CPU has them.
inline glm::quat Product(const glm::quat& a, const glm::quat& b, const glm::quat& c, const glm::quat& d) {
#if defined(__SSE2__)
  static_assert(sizeof(glm::quat) == 4 * sizeof(float));
  const auto load = [](const glm::quat& q) { return _mm_loadu_ps(&q.x); };
  glm::quat out;
  _mm_storeu_ps(&out.x, QuatMul(load(a), QuatMul(load(b), QuatMul(load(c), load(d)))));
  return out;
#else
  return ProductPlain(a, b, c, d);
#endif
}

}  // namespace quat_product
