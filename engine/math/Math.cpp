/*
 * Builds, compares and steps rotations, vectors, floats and angles, keeping no state between
 * calls. Angles come in and go out in degrees and are converted to radians only around the calls
 * into Trig.h. The stepping functions build on the measuring ones: RotateTowards on Angle,
 * MoveTowardsAngle on DeltaAngle.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/math/Trig.h"

namespace engine::math {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  return AngleAxisRadians(degrees * kDeg2Rad, NormalizedOrZero(axis));
}

// The rightmost factor acts on a vector first: roll, then pitch, then yaw. ToEuler relies on this
// order.
glm::quat Euler(const glm::vec3& d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative plus 360 can round to exactly 360,
// which the last test turns into 0.
float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

glm::vec3 ToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz gives R(1,2) = -sin(x).
  float m12 = m[2][1];
  float x = Asin(-m12);
  float y, z;
  // Near a pitch of 90 degrees either way, yaw and roll turn about the same line and both atan2
  // arguments shrink towards zero. Roll is then fixed at 0 and yaw takes the whole turn.
  if (std::abs(m12) < 0.99999f) {
    y = Atan2(m[2][0], m[2][2]);
    z = Atan2(m[0][1], m[1][1]);
  } else {
    z = 0.0f;
    y = Atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = NormalizedOrZero(forward);
  if (glm::dot(f, f) < kEpsilon) return glm::quat(1, 0, 0, 0);
  glm::vec3 r = glm::cross(up, f);
  // Normalizing a cross product this short would divide by almost zero.
  if (glm::dot(r, r) < 1e-10f) {
    // Forward parallel to up: pick any right axis.
    r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the abs; the dot product is the cosine of half the
  // angle, hence the doubling below.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : Acos(d) * 2.0f * kRad2Deg;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return glm::normalize(SlerpUnclamped(a, b, Clamp01(t)));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3.
  return glm::normalize(SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle)));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return Acos(d) * kRad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  float unsignedAngle = Angle(from, to);
  glm::vec3 c = glm::cross(from, to);
  float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
  glm::vec3 d = target - current;
  float len = glm::length(d);
  // The zero test matters when maxDistance is negative: it prevents a division by zero.
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
  float len2 = glm::dot(v, v);
  if (len2 > maxLength * maxLength && len2 > 0.0f) return v / std::sqrt(len2) * maxLength;
  return v;
}

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  float len = glm::length(v);
  return len > kEpsilon ? v / len : glm::vec3(0.0f);
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Floor rounds down, so negatives wrap upwards: -30 with length 360 gives 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// From 10 to 350 the wrapped difference is 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at the target's nearest equivalent: from 350 to 10 by 5 it heads for 370 and returns 355,
  // so results are not wrapped.
  return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude but never drops below 8e-6, so values near zero
  // can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

}  // namespace engine::math
