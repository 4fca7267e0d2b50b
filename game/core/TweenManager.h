// The game's standard small animations: the pulse (grow, shrink, optionally forever),
// the pop of a tip text and a grow-and-settle. Each returns the sequence it made; the
// pulse is found again by the id IdOf(transform).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/object/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

class TweenManager {
 public:
  // The id of the pulses on `transform`: kill them with engine::Tweens::Kill(IdOf(t)).
  static int64_t IdOf(const engine::Transform& transform) { return transform.GetInstanceID(); }

  static engine::Sequence PlayBreatheAnim(engine::Transform& transform, float bigFactor, float smallFactor,
                                          float time, bool isLoop);
  static engine::Sequence PlayBreatheAnim(engine::Transform& transform, float bigFactor, float bTime,
                                          float smallFactor, float sTime, bool isLoop);
  // 1.5 in 0.1 s, 0.4 in 0.3 s, 1 in 0.8 s, then `callback`.
  static engine::Sequence PlayTipTextAnimTwo(engine::Transform& transform, std::function<void()> callback);
  static engine::Sequence PlayScaleBigSmall(engine::Transform& transform, float bigFactor, float smallFactor,
                                            float timeAim, float timeOrgin, int64_t id = engine::kNoTweenId);
};
