// The last step of the mix: keeps the sum of every voice under full scale. A mix whose
// peaks stay below the threshold passes untouched (so one effect sounds exactly as loud
// as it was made); above it the gain drops at once to what the loudest sample of the
// frame needs and recovers smoothly over the release time. Not thread-safe: one mixer
// thread owns it.
#pragma once

#include <cstddef>

namespace engine {

class PeakLimiter {
 public:
  static constexpr float kThreshold = 0.89f;  // about -1 dB below full scale
  static constexpr float kReleaseSeconds = 0.08f;

  explicit PeakLimiter(int sampleRate, float threshold = kThreshold, float releaseSeconds = kReleaseSeconds);

  // `samples` holds `frames` frames of `channels` interleaved samples, limited in place.
  void Process(float* samples, size_t frames, int channels);
  float Gain() const { return 1.0f - cut_; }

 private:
  float threshold_;
  float keep_;        // share of the cut left after one frame of release
  float cut_ = 0.0f;  // 1 - gain
};

}  // namespace engine
