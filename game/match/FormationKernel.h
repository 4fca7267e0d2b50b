// The per-escort arithmetic of the formation step, shared by the lead craft and the
// benchmark's flat-array kernel so both measure the same work.
#pragma once

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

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
inline const float kCosHalfMaxTurn = std::cos(kMaxTurnDegrees * 0.5f * 3.14159265358979f / 180.0f);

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
  const float angle = 2.0f * std::acos(std::fmin(ad, 1.0f)) * (180.0f / 3.14159265358979f);
  return glm::normalize(glm::slerp(from, to, kMaxTurnDegrees / angle));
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

inline const float kWaveSin = std::sin(0.1f);
inline const float kWaveCos = std::cos(0.1f);

// sin(t + 0.1 i) for i = 0, 1, ... by rotating a unit phasor: no sine call per escort.
struct Wave {
  float s, c;
  explicit Wave(float t) : s(std::sin(t)), c(std::cos(t)) {}
  float Value() const { return s; }
  void Advance() {
    const float ns = s * kWaveCos + c * kWaveSin;
    c = c * kWaveCos - s * kWaveSin;
    s = ns;
  }
};

}  // namespace formation
