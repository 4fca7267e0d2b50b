// Where the native SDK facades run: on Android they call the SDK's Java classes; anywhere
// else they simulate its answers so the game runs without it. Simulated yes/no answers come
// from a seeded generator of their own, so a headless run stays reproducible.
#pragma once

#include <cstdint>

namespace TJ {

class SdkPlatform {
 public:
  // True in an Android build; tests switch it on to drive a recording native side.
  static bool IsAndroid();
  static void SetAndroid(bool android);

  // A simulated readiness answer: true or false, each half the time.
  static bool SimulatedCoin();
  static void SeedSimulation(uint32_t seed);
};

}  // namespace TJ
