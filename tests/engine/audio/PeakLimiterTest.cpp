// The mixer's output limiter: quiet mixes pass bit for bit, loud ones never pass the
// threshold, and the gain comes back once the loud moment is over.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/PeakLimiter.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> Sine(float amplitude, float seconds, float hz = 440.0f) {
  std::vector<float> out;
  const int frames = static_cast<int>(seconds * kRate);
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate);
    out.push_back(v);
    out.push_back(-v);
  }
  return out;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(PeakLimiter, QuietMixesPassUntouchedAndLoudOnesStayUnderTheThreshold) {
  engine::PeakLimiter limiter(kRate);
  std::vector<float> quiet = Sine(0.85f, 0.2f);
  const std::vector<float> before = quiet;
  limiter.Process(quiet.data(), quiet.size() / 2, 2);
  EXPECT_EQ(quiet, before);
  EXPECT_EQ(limiter.Gain(), 1.0f);

  for (float amplitude : {0.9f, 1.5f, 4.0f}) {
    SCOPED_TRACE(amplitude);
    std::vector<float> loud = Sine(amplitude, 0.2f);
    limiter.Process(loud.data(), loud.size() / 2, 2);
    EXPECT_LE(Peak(loud), engine::PeakLimiter::kThreshold + 1e-6f);
    // It limits the peaks, it does not mute: the output stays near the threshold.
    EXPECT_GT(Peak(loud, loud.size() / 2), engine::PeakLimiter::kThreshold * 0.95f);
  }
}

TEST(PeakLimiter, GainRecoversAfterTheLoudMomentAndThenPassesUntouchedAgain) {
  engine::PeakLimiter limiter(kRate);
  std::vector<float> loud = Sine(2.0f, 0.05f);
  limiter.Process(loud.data(), loud.size() / 2, 2);
  EXPECT_LT(limiter.Gain(), 0.5f);
  std::vector<float> silence(static_cast<size_t>(kRate) * 2, 0.0f);  // one second
  limiter.Process(silence.data(), silence.size() / 2, 2);
  EXPECT_EQ(limiter.Gain(), 1.0f);
  std::vector<float> quiet = Sine(0.5f, 0.1f);
  const std::vector<float> before = quiet;
  limiter.Process(quiet.data(), quiet.size() / 2, 2);
  EXPECT_EQ(quiet, before);
}

}  // namespace
