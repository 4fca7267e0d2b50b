// Easing curves for tweens: the standard Penner set by name, or any function of
// progress. Evaluate maps progress 0..1 to eased progress (may overshoot for back/elastic).
#pragma once

#include <functional>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

using EaseFunction = std::function<float(float)>;

// `t` is clamped to 0..1; the ends map to exactly 0 and 1.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
