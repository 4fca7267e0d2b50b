// Tweens configured on object templates that animate their own object whenever it is
// enabled: a move, a rotation or a scale of a user-interface rectangle. Disabling kills
// the running tween; enabling makes a new one. Subclasses make the tween in InitTweener.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/object/Component.h"
#include "engine/tween/Tweens.h"

namespace engine {
class RectTransform;
}

class GameTweenBase : public engine::Behaviour {
 public:
  enum class Space { World = 0, Local = 1 };
  enum class CurveType { None = 0, TweenCurve = 1, AnimationCurve = 2 };

  float time = 0;
  float delay = 0;
  bool playOnAwake = true;
  bool loop = false;
  int loopCount = 1;  // 0: endless (read back as -1 once used)
  engine::LoopType loopType = engine::LoopType::Restart;
  Space space = Space::Local;
  bool itsLocation = true;  // false: jump to startValue when the tween starts
  glm::vec3 startValue{0};
  glm::vec3 endValue{0};
  CurveType curveType = CurveType::None;
  engine::Ease tweenCurve = engine::Ease::Linear;
  engine::EaseFunction animCurve;  // progress 0..1 -> eased progress

  engine::Tween anim;
  engine::Multicast<void()> onStart;
  engine::Multicast<void()> onUpdate;
  engine::Multicast<void()> onComplete;

  void SetTweener();
  void Play();
  void Stop();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Makes `anim`; leaves it empty when this object cannot be animated.
  virtual void InitTweener() {}
  // Puts the object at startValue (used when itsLocation is false).
  virtual void ApplyStartValue() {}
  // The object's user-interface rectangle, or null.
  engine::RectTransform* Rect();

 private:
  void RaiseStart();
};

class DoMove : public GameTweenBase {
 protected:
  void InitTweener() override;
  void ApplyStartValue() override;
};

class DoRotation : public GameTweenBase {
 protected:
  void InitTweener() override;
  void ApplyStartValue() override;
};

class DoScale : public GameTweenBase {
 protected:
  void InitTweener() override;
  void ApplyStartValue() override;
};

class TweenExtensions {
 public:
  static GameTweenBase* GetTween(const engine::GameObject& target);
  static std::vector<GameTweenBase*> GetTweens(const engine::GameObject& target);
};
