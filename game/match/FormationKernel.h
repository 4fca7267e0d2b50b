// The per-escort arithmetic of the formation step, shared by the lead craft and the
// benchmark's flat-array kernel so both measure the same work.
#pragma once

#include <cmath>
#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/Trig.h"
#include "engine/object/Transform.h"

namespace formation {

// Everything an escort's step needs that is the same for the whole swarm.
struct Frame {
  glm::mat3 basis{1.0f};   // the lead's rotation times its scale
  glm::vec3 origin{0.0f};  // the lead's position plus the swarm shift
  glm::vec3 upY{0.0f};     // world up times the vertical wobble amplitude
  glm::vec3 fwdZ{0.0f};    // the lead's forward times the surge amplitude
  float follow = 0.0f;     // fraction of the way to the slot covered this step, clamped to [0, 1]
};

// cos of half the largest turn per step (10 degrees): within it an escort simply takes the
// wanted heading, which spares the slerp in the steady state.
inline constexpr float kMaxTurnDegrees = 10.0f;
inline const float kCosHalfMaxTurn = engine::math::Cos(kMaxTurnDegrees * 0.5f * 3.14159265358979f / 180.0f);

// Rotation whose +z faces `dir` (not normalised) with +y towards world up. Keeps `current`
// for a zero or vertical direction, so a still escort does not snap to a fixed heading.
inline glm::quat LookFlat(const glm::vec3& dir, const glm::quat& current) {
  const float len2 = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
  if (len2 < 1e-12f) return current;
  const glm::vec3 f = dir * (1.0f / std::sqrt(len2));
  glm::vec3 r(f.z, 0.0f, -f.x);  // cross(up, f)
  const float r2 = r.x * r.x + r.z * r.z;
  if (r2 < 1e-10f) return current;
  r *= 1.0f / std::sqrt(r2);
  const glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

// Turns `from` towards `to` by at most kMaxTurnDegrees.
inline glm::quat TurnTowards(const glm::quat& from, const glm::quat& to) {
  float d = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
  const float ad = std::fabs(d);
  if (ad >= kCosHalfMaxTurn) return to;
  const float angle = 2.0f * engine::math::Acos(std::fmin(ad, 1.0f)) * (180.0f / 3.14159265358979f);
  return glm::normalize(engine::math::SlerpUnclamped(from, to, kMaxTurnDegrees / angle));
}

// One escort: `wave` is sin(t + 0.1 i) (the caller advances it), `side` the swarm's shared
// sideways wobble. Moves `pos` towards its slot and turns `rot` along the move.
inline void StepEscort(const Frame& f, const glm::vec3& slot, float wave, const glm::vec3& side,
                       glm::vec3& pos, glm::quat& rot) {
  const glm::vec3 target = f.origin + side + f.upY * wave - f.fwdZ * wave + f.basis * slot;
  const glm::vec3 aim = pos + (target - pos) * f.follow;
  rot = TurnTowards(rot, LookFlat(aim - pos, rot));
  pos = aim;
}

// The swarm's poses and slots as flat arrays, one entry per escort in list order.
struct Poses {
  float *px, *py, *pz, *qx, *qy, *qz, *qw;
};
struct Slots {
  const float *x, *y, *z;
};

// StepEscort for one escort held in the arrays, storing the rotation as a transform would.
inline void StepOne(const Frame& f, const Slots& s, float wave, const glm::vec3& side, const Poses& p,
                    size_t i) {
  glm::vec3 pos(p.px[i], p.py[i], p.pz[i]);
  glm::quat rot(p.qw[i], p.qx[i], p.qy[i], p.qz[i]);
  StepEscort(f, glm::vec3(s.x[i], s.y[i], s.z[i]), wave, side, pos, rot);
  rot = engine::Transform::UnitRotation(rot);
  p.px[i] = pos.x, p.py[i] = pos.y, p.pz[i] = pos.z;
  p.qx[i] = rot.x, p.qy[i] = rot.y, p.qz[i] = rot.z, p.qw[i] = rot.w;
}

// StepOne for escorts i .. i+3 at once. Four lanes carry out the very operations of the
// scalar step in its order, so every escort ends exactly where StepOne would put it; a lane
// that needs the rare slerp or a renormalisation is redone by StepOne.
inline void StepFour(const Frame& f, const Slots& s, const float wave[4], const glm::vec3& side,
                     const Poses& p, size_t i) {
#if defined(__SSE2__)
  const __m128 w = _mm_loadu_ps(wave);
  const __m128 px = _mm_loadu_ps(p.px + i), py = _mm_loadu_ps(p.py + i), pz = _mm_loadu_ps(p.pz + i);
  const __m128 rx = _mm_loadu_ps(p.qx + i), ry = _mm_loadu_ps(p.qy + i), rz = _mm_loadu_ps(p.qz + i),
               rw = _mm_loadu_ps(p.qw + i);
  const __m128 sx = _mm_loadu_ps(s.x + i), sy = _mm_loadu_ps(s.y + i), sz = _mm_loadu_ps(s.z + i);
  const auto set = [](float v) { return _mm_set1_ps(v); };
  const auto select = [](__m128 mask, __m128 a, __m128 b) {  // mask ? a : b
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
  };
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));

  // target = origin + side + upY * wave - fwdZ * wave + basis * slot
  const glm::vec3 os = f.origin + side;
  const glm::mat3& m = f.basis;
  const auto target = [&](int c) {
    const __m128 bs = _mm_add_ps(_mm_add_ps(_mm_mul_ps(set(m[0][c]), sx), _mm_mul_ps(set(m[1][c]), sy)),
                                 _mm_mul_ps(set(m[2][c]), sz));
    return _mm_add_ps(
        _mm_sub_ps(_mm_add_ps(set(os[c]), _mm_mul_ps(set(f.upY[c]), w)), _mm_mul_ps(set(f.fwdZ[c]), w)), bs);
  };
  const __m128 follow = set(f.follow);
  const __m128 ax = _mm_add_ps(px, _mm_mul_ps(_mm_sub_ps(target(0), px), follow));
  const __m128 ay = _mm_add_ps(py, _mm_mul_ps(_mm_sub_ps(target(1), py), follow));
  const __m128 az = _mm_add_ps(pz, _mm_mul_ps(_mm_sub_ps(target(2), pz), follow));

  // LookFlat(aim - pos, rot)
  const __m128 dx = _mm_sub_ps(ax, px), dy = _mm_sub_ps(ay, py), dz = _mm_sub_ps(az, pz);
  const __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
  const __m128 one = set(1.0f);
  const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(len2));
  const __m128 fx = _mm_mul_ps(dx, inv), fy = _mm_mul_ps(dy, inv), fz = _mm_mul_ps(dz, inv);
  const __m128 nfx = _mm_xor_ps(fx, signMask);
  const __m128 r2 = _mm_add_ps(_mm_mul_ps(fz, fz), _mm_mul_ps(nfx, nfx));
  const __m128 rs = _mm_div_ps(one, _mm_sqrt_ps(r2));
  const __m128 qrx = _mm_mul_ps(fz, rs), qry = _mm_mul_ps(_mm_setzero_ps(), rs), qrz = _mm_mul_ps(nfx, rs);
  // u = cross(f, r)
  const __m128 ux = _mm_sub_ps(_mm_mul_ps(fy, qrz), _mm_mul_ps(qry, fz));
  const __m128 uy = _mm_sub_ps(_mm_mul_ps(fz, qrx), _mm_mul_ps(qrz, fx));
  const __m128 uz = _mm_sub_ps(_mm_mul_ps(fx, qry), _mm_mul_ps(qrx, fy));
  // quat_cast(mat3(r, u, f)) with the largest-component choice made per lane.
  const __m128 fourX = _mm_sub_ps(_mm_sub_ps(qrx, uy), fz);
  const __m128 fourY = _mm_sub_ps(_mm_sub_ps(uy, qrx), fz);
  const __m128 fourZ = _mm_sub_ps(_mm_sub_ps(fz, qrx), uy);
  const __m128 fourW = _mm_add_ps(_mm_add_ps(qrx, uy), fz);
  __m128 big = fourW;
  const __m128 isX = _mm_cmpgt_ps(fourX, big);
  big = select(isX, fourX, big);
  const __m128 isY = _mm_cmpgt_ps(fourY, big);
  big = select(isY, fourY, big);
  const __m128 isZ = _mm_cmpgt_ps(fourZ, big);
  big = select(isZ, fourZ, big);
  const __m128 bigVal = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(big, one)), set(0.5f));
  const __m128 mult = _mm_div_ps(set(0.25f), bigVal);
  const __m128 tA = _mm_mul_ps(_mm_sub_ps(uz, fy), mult);   // m12 - m21
  const __m128 tB = _mm_mul_ps(_mm_sub_ps(fx, qrz), mult);  // m20 - m02
  const __m128 tC = _mm_mul_ps(_mm_sub_ps(qry, ux), mult);  // m01 - m10
  const __m128 tD = _mm_mul_ps(_mm_add_ps(qry, ux), mult);  // m01 + m10
  const __m128 tE = _mm_mul_ps(_mm_add_ps(fx, qrz), mult);  // m20 + m02
  const __m128 tF = _mm_mul_ps(_mm_add_ps(uz, fy), mult);   // m12 + m21
  const __m128 onlyZ = isZ;
  const __m128 onlyY = _mm_andnot_ps(isZ, isY);
  const __m128 onlyX = _mm_andnot_ps(_mm_or_ps(isY, isZ), isX);
  // case W: (bigVal, A, B, C)  X: (A, bigVal, D, E)  Y: (B, D, bigVal, F)  Z: (C, E, F, bigVal)
  __m128 lw = select(onlyX, tA, select(onlyY, tB, select(onlyZ, tC, bigVal)));
  __m128 lx = select(onlyX, bigVal, select(onlyY, tD, select(onlyZ, tE, tA)));
  __m128 ly = select(onlyX, tD, select(onlyY, bigVal, select(onlyZ, tF, tB)));
  __m128 lz = select(onlyX, tE, select(onlyY, tF, select(onlyZ, bigVal, tC)));
  // A still or vertical move keeps the heading.
  const __m128 keep = _mm_or_ps(_mm_cmplt_ps(len2, set(1e-12f)), _mm_cmplt_ps(r2, set(1e-10f)));
  lw = select(keep, rw, lw);
  lx = select(keep, rx, lx);
  ly = select(keep, ry, ly);
  lz = select(keep, rz, lz);

  // TurnTowards(rot, look): within the largest turn the look is taken as it is.
  const __m128 d = _mm_add_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(rw, lw), _mm_mul_ps(rx, lx)), _mm_mul_ps(ry, ly)), _mm_mul_ps(rz, lz));
  const __m128 near = _mm_cmpge_ps(_mm_and_ps(d, absMask), set(kCosHalfMaxTurn));
  // Stored as a transform stores it: unit rotations as they are.
  const __m128 n2 = _mm_add_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(lw, lw), _mm_mul_ps(lx, lx)), _mm_mul_ps(ly, ly)), _mm_mul_ps(lz, lz));
  const __m128 unit = _mm_cmple_ps(_mm_and_ps(_mm_sub_ps(n2, one), absMask), set(1e-6f));
  const int scalar = _mm_movemask_ps(_mm_and_ps(near, unit)) ^ 0xf;

  if (scalar == 0) {
    _mm_storeu_ps(p.px + i, ax), _mm_storeu_ps(p.py + i, ay), _mm_storeu_ps(p.pz + i, az);
    _mm_storeu_ps(p.qx + i, lx), _mm_storeu_ps(p.qy + i, ly), _mm_storeu_ps(p.qz + i, lz);
    _mm_storeu_ps(p.qw + i, lw);
    return;
  }
  alignas(16) float out[7][4];
  _mm_store_ps(out[0], ax), _mm_store_ps(out[1], ay), _mm_store_ps(out[2], az);
  _mm_store_ps(out[3], lx), _mm_store_ps(out[4], ly), _mm_store_ps(out[5], lz), _mm_store_ps(out[6], lw);
  float* const dst[7] = {p.px, p.py, p.pz, p.qx, p.qy, p.qz, p.qw};
  for (size_t l = 0; l < 4; ++l) {
    if (scalar & (1 << l)) {
      StepOne(f, s, wave[l], side, p, i + l);
    } else {
      for (int k = 0; k < 7; ++k) dst[k][i + l] = out[k][l];
    }
  }
#else
  for (size_t l = 0; l < 4; ++l) StepOne(f, s, wave[l], side, p, i + l);
#endif
}

inline const float kWaveSin = engine::math::Sin(0.1f);
inline const float kWaveCos = engine::math::Cos(0.1f);

// sin(t + 0.1 i) for i = 0, 1, ... by rotating a unit phasor: no sine call per escort.
struct Wave {
  float s, c;
  explicit Wave(float t) : s(engine::math::Sin(t)), c(engine::math::Cos(t)) {}
  float Value() const { return s; }
  void Advance() {
    const float ns = s * kWaveCos + c * kWaveSin;
    c = c * kWaveCos - s * kWaveSin;
    s = ns;
  }
};

}  // namespace formation
