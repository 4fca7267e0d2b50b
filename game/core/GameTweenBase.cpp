/*
 * Builds a tween from the configured fields, hooks up its events, and pauses or kills it as the
 * object is enabled and disabled. SetTweener is the common path: the subclass creates anim in
 * InitTweener, then the shared delay, easing and looping are applied. An empty anim means there is
 * no tween, and Play then builds one.
 */
#include "game/core/GameTweenBase.h"

#include "engine/math/Math.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"

void GameTweenBase::OnEnable() {
  SetTweener();
  if (anim && !playOnAwake) anim.Pause();
}

void GameTweenBase::OnDisable() {
  if (anim) anim.Kill();
  anim = {};
}

engine::RectTransform* GameTweenBase::Rect() { return dynamic_cast<engine::RectTransform*>(&GetTransform()); }

void GameTweenBase::RaiseStart() {
  if (!itsLocation) ApplyStartValue();
  onStart();
}

void GameTweenBase::SetTweener() {
  anim = {};
  InitTweener();
  // Without a rectangle InitTweener creates nothing, and no start event is raised.
  if (!anim) return;
  if (delay != 0) anim.SetDelay(delay);
  if (curveType == CurveType::TweenCurve) {
    anim.SetEase(tweenCurve);
  } else if (curveType == CurveType::AnimationCurve && animCurve) {
    anim.SetEase(animCurve);
  }
  if (loop) {
    if (loopCount == 0) loopCount = -1;
    anim.SetLoops(loopCount, loopType);
  }
  RaiseStart();
  // The callbacks capture a Ref instead of a bare pointer, so one that arrives after the component
  // is gone does nothing.
  engine::Ref<GameTweenBase> self(this);
  anim.OnUpdate([self] {
    if (GameTweenBase* t = self.Get()) t->onUpdate();
  });
  anim.OnComplete([self] {
    if (GameTweenBase* t = self.Get()) {
      t->onComplete();
      // Emptied so that the next Play builds a new tween instead of restarting the finished one.
      // This comes after the event, so handlers still see the old tween.
      t->anim = {};
    }
  });
}

void GameTweenBase::Play() {
  if (anim) {
    RaiseStart();
  } else {
    SetTweener();
  }
  if (anim) anim.Play();
}

void GameTweenBase::Stop() {
  // A paused tween is left in place, and a later Play resumes it.
  if (anim && anim.IsPlaying()) anim.Kill();
}

void DoMove::ApplyStartValue() {
  if (auto* r = Rect()) r->SetAnchoredPosition3D(startValue);
}

void DoMove::InitTweener() {
  auto* r = Rect();
  if (!r) return;
  anim = space == Space::World ? engine::DOMove(*r, endValue, time) : engine::DOLocalMove(*r, endValue, time);
}

void DoRotation::ApplyStartValue() {
  if (Rect()) GetTransform().SetRotation(engine::math::Euler(startValue));
}

void DoRotation::InitTweener() {
  auto* r = Rect();
  if (!r) return;
  anim = space == Space::World ? engine::DORotate(*r, endValue, time, engine::RotateMode::Fast)
                               : engine::DORotate(*r, endValue, time, engine::RotateMode::LocalAxisAdd);
}

void DoScale::ApplyStartValue() {
  if (Rect()) GetTransform().SetLocalScale(startValue);
}

void DoScale::InitTweener() {
  auto* r = Rect();
  if (!r) return;
  anim = engine::DOScale(*r, endValue, time);
}

GameTweenBase* TweenExtensions::GetTween(const engine::GameObject& target) {
  return target.GetComponent<GameTweenBase>();
}

std::vector<GameTweenBase*> TweenExtensions::GetTweens(const engine::GameObject& target) {
  return target.GetComponents<GameTweenBase>();
}
