#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int sampleRate, float threshold, float releaseSeconds)
    : threshold_(std::clamp(threshold, 0.01f, 1.0f)) {
  const float frames = std::max(releaseSeconds, 1e-4f) * static_cast<float>(std::max(sampleRate, 1));
  keep_ = std::exp(-1.0f / frames);
}

void PeakLimiter::Process(float* samples, size_t frames, int channels) {
  if (channels <= 0) return;
  const size_t width = static_cast<size_t>(channels);
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * width;
    float peak = 0.0f;
    for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::fabs(frame[c]));
    // The cut is kept as its own small number: close to unity a gain would stop moving
    // in float steps, while the cut decays all the way to a plain pass-through.
    cut_ *= keep_;
    if (cut_ < 1e-4f) cut_ = 0.0f;
    if (peak * (1.0f - cut_) > threshold_) cut_ = 1.0f - threshold_ / peak;
    if (cut_ == 0.0f) continue;
    const float gain = 1.0f - cut_;
    for (size_t c = 0; c < width; ++c) {
      const float limited = frame[c] * gain;
      frame[c] = limited;
    }
  }
}

}  // namespace engine
