// The engine clock: scaled game time and delta, the fixed step, real time since
// start-up, time scale and frame count. The app loop feeds it; in a headless run a
// virtual clock drives both game time and real time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  // Scaled game time at the start of this frame (or of the current fixed step).
  static float GameTime();
  // Scaled seconds of this frame; inside FixedUpdate, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float UnscaledTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float FixedTime();
  static double RealtimeSinceStartup();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static int64_t FrameCount();
  static bool InFixedStep();

  // ---- driven by the app loop ----
  static void Reset();
  static void BeginFrame(float realDelta, double realNow);
  static void BeginFixedStep();
  static void EndFixedStep();
  static void SetRealtime(double seconds);
};

// How much simulated time a frame takes and how many fixed steps fit in it.
struct FrameAdvance {
  float deltaTime = 0;
  int fixedSteps = 0;
};

// Pure: feeds `scaledDelta` into the fixed-step accumulator and says how many steps to run.
// At most `maxSteps` run per frame; the rest of the backlog is dropped so a stall cannot spiral.
FrameAdvance AdvanceClock(float& accumulator, float scaledDelta, float fixedStep, int maxSteps = 8);

}  // namespace engine
