/*
 * Keeps the one clock behind the static Time calls. BeginFrame advances scaled and unscaled time;
 * between BeginFixedStep and EndFixedStep, GameTime and DeltaTime report the fixed clock instead.
 * AdvanceClock touches none of that state: it turns a scaled delta into a count of fixed steps and
 * leaves the remainder in the caller's accumulator.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct Clock {
  float time = 0;
  float deltaTime = 0;
  float unscaledTime = 0;
  float unscaledDelta = 0;
  float fixedDelta = Time::kDefaultFixedDeltaTime;
  float fixedTime = 0;
  double realtime = 0;
  float timeScale = 1;
  int64_t frameCount = 0;
  bool inFixed = false;
};

Clock& C() {
  static Clock c;
  return c;
}

}  // namespace

float Time::GameTime() { return C().inFixed ? C().fixedTime : C().time; }
float Time::DeltaTime() { return C().inFixed ? C().fixedDelta : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDelta; }
float Time::UnscaledTime() { return C().unscaledTime; }
float Time::FixedDeltaTime() { return C().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) { C().fixedDelta = std::max(seconds, 0.0001f); }
float Time::FixedTime() { return C().fixedTime; }
double Time::RealtimeSinceStartup() { return C().realtime; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = std::max(scale, 0.0f); }
int64_t Time::FrameCount() { return C().frameCount; }
bool Time::InFixedStep() { return C().inFixed; }

// Also puts a changed time scale and fixed step back to their defaults.
void Time::Reset() { C() = Clock{}; }

void Time::BeginFrame(float realDelta, double realNow) {
  Clock& c = C();
  c.unscaledDelta = realDelta;
  c.unscaledTime += realDelta;
  c.deltaTime = realDelta * c.timeScale;
  c.time += c.deltaTime;
  c.realtime = realNow;
  ++c.frameCount;
}

void Time::BeginFixedStep() {
  C().inFixed = true;
  C().fixedTime += C().fixedDelta;
}

void Time::EndFixedStep() { C().inFixed = false; }

void Time::SetRealtime(double seconds) { C().realtime = seconds; }

FrameAdvance AdvanceClock(float& accumulator, float scaledDelta, float fixedStep, int maxSteps) {
  FrameAdvance out;
  out.deltaTime = scaledDelta;
  if (fixedStep <= 0) return out;
  accumulator += scaledDelta;
  // A small tolerance keeps 60 fps frames from missing a step through rounding.
  const float eps = fixedStep * 1e-4f;
  // With a 0.02 step, a delta of 0.05 on an empty accumulator gives 2 steps and leaves 0.01.
  while (accumulator + eps >= fixedStep && out.fixedSteps < maxSteps) {
    accumulator -= fixedStep;
    ++out.fixedSteps;
  }
  // A backlog of more than one step at the cap is discarded, so a long stall is not caught up over
  // later frames.
  if (out.fixedSteps == maxSteps && accumulator > fixedStep) accumulator = 0;
  // The tolerance can grant a step slightly early, which leaves a tiny negative remainder.
  if (accumulator < 0) accumulator = 0;
  return out;
}

}  // namespace engine
