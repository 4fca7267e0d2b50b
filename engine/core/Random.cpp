#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

struct State {
  // Matches the engine's starting seed, so Seed() is right even before InitState.
  uint64_t seed = 1;
  std::mt19937_64 engine{1};
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void Random::InitState(uint64_t seed) {
  S().seed = seed;
  S().engine.seed(seed);
}

uint64_t Random::Seed() { return S().seed; }

uint64_t Random::NextU64() { return S().engine(); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without a draw and keeps the modulo below from dividing by zero.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Own mapping rather than std::uniform_int_distribution, whose output differs between libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Draws past the last whole multiple of span are repeated, as they would favour low results. For
  // span 10 that is the top 6 values.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t r;
  do {
    r = NextU64();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that both ends can come up.
  uint64_t bits = NextU64() >> 40;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

// One draw per statement: the order of draws inside one expression is up to the compiler.
// The last coordinate is drawn first, the order GCC gave these when seeds were first recorded.
glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const float y = Value() * 2.0f - 1.0f;
    const float x = Value() * 2.0f - 1.0f;
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const float z = Value() * 2.0f - 1.0f;
    const float y = Value() * 2.0f - 1.0f;
    const float x = Value() * 2.0f - 1.0f;
    if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
  }
}

uint32_t Random::NextSeed() { return static_cast<uint32_t>(NextU64() >> 32); }

}  // namespace engine
