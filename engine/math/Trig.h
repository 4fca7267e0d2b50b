// Trigonometry for the simulation that gives the same bits on every CPU and compiler: the C
// library's functions do not (x86-64 picks fused multiply-add variants at run time, arm64
// builds them with fused multiply-adds), and one seed must be one match everywhere. Worked
// out in double with plain operations only, rounded once to float: within an ulp of the
// exact value, and mostly the correctly rounded float. The renderer may keep std::sin & co.
#pragma once

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

float Sin(float radians);
float Cos(float radians);
float Asin(float x);  // x clamped to [-1, 1]
float Acos(float x);  // x clamped to [-1, 1]
float Atan2(float y, float x);

// The length of (x, y) as glibc's hypotf works it out (the squares and their sum in double,
// one square root, rounded once to float), on every C library: the browser's rounds the sum
// to float first and gives other bits for about one call in eight.
inline float Hypot(float x, float y) {
  return static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

// glm::angleAxis and glm::slerp with the functions above.
glm::quat AngleAxisRadians(float radians, const glm::vec3& unitAxis);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine::math
