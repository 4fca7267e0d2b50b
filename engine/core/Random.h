// The run's one seedable random generator. Every random draw of the game comes
// from here, so a seed reproduces a whole headless run.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t Seed();

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Real number in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Real number in [0, 1].
  static float Value();
  // Uniform point inside the unit circle.
  static glm::vec2 InsideUnitCircle();
  // Uniform point inside the unit sphere.
  static glm::vec3 InsideUnitSphere();
  // A fresh seed drawn from the run's generator, for code that wants a generator of its own.
  static uint32_t NextSeed();
  // Raw 64-bit draw.
  static uint64_t NextU64();
};

}  // namespace engine
