/*
 * Holds the process-wide platform switch and the single generator behind the simulated answers.
 */
#include "game/sdk/SdkPlatform.h"

#include <random>

namespace TJ {
namespace {

#ifdef __ANDROID__
bool android = true;
#else
bool android = false;
#endif

std::mt19937& Simulation() {
  // Built on first use with seed 1, so unseeded runs repeat the same answers.
  static std::mt19937 generator{1};
  return generator;
}

}  // namespace

bool SdkPlatform::IsAndroid() { return android; }
void SdkPlatform::SetAndroid(bool on) { android = on; }

bool SdkPlatform::SimulatedCoin() { return (Simulation()() & 1u) != 0; }
void SdkPlatform::SeedSimulation(uint32_t seed) { Simulation().seed(seed); }

}  // namespace TJ
