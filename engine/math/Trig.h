// Trigonometry for the simulation that gives the same bits on every CPU and compiler: the C
// library's functions do not (x86-64 picks fused multiply-add variants at run time, arm64
// builds them with fused multiply-adds), and one seed must be one match everywhere. Worked
// out in double with plain operations only, rounded once to float: within an ulp of the
// exact value, and mostly the correctly rounded float. The renderer may keep std::sin & co.
#pragma once

#include <glm/gtc/quaternion.hpp>

namespace engine::math {

float Sin(float radians);
float Cos(float radians);
float Asin(float x);  // x clamped to [-1, 1]
float Acos(float x);  // x clamped to [-1, 1]
float Atan2(float y, float x);

// glm::angleAxis and glm::slerp with the functions above.
glm::quat AngleAxisRadians(float radians, const glm::vec3& unitAxis);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine::math
