/*
 * Builds scale animations as tween sequences whose steps run one after another. The pulse tags its
 * sequence with the transform's id and, when looping, starts a fresh sequence each time one
 * completes; the other two play once.
 */
#include "game/core/TweenManager.h"

engine::Sequence TweenManager::PlayBreatheAnim(engine::Transform& transform, float bigFactor,
                                               float smallFactor, float time, bool isLoop) {
  // Both halves get the same time, so a full pulse lasts 2 * time.
  return PlayBreatheAnim(transform, bigFactor, time, smallFactor, time, isLoop);
}

engine::Sequence TweenManager::PlayBreatheAnim(engine::Transform& transform, float bigFactor, float bTime,
                                               float smallFactor, float sTime, bool isLoop) {
  engine::Sequence seq = engine::Tweens::NewSequence();
  seq.Append(engine::DOScale(transform, bigFactor, bTime))
      .Append(engine::DOScale(transform, smallFactor, sTime))
      .SetId(IdOf(transform));
  if (isLoop) {
    // The sequence is dropped with its target, so this never runs on a destroyed transform.
    engine::Ref<engine::Transform> ref(&transform);
    // Each round is a new sequence, so the handle returned to the caller covers only the first.
    // Later rounds carry the same id, which is why a looping pulse has to be stopped by id.
    seq.OnComplete([ref, bigFactor, bTime, smallFactor, sTime] {
      if (engine::Transform* t = ref.Get()) PlayBreatheAnim(*t, bigFactor, bTime, smallFactor, sTime, true);
    });
  }
  return seq;
}

engine::Sequence TweenManager::PlayTipTextAnimTwo(engine::Transform& transform,
                                                  std::function<void()> callback) {
  engine::Sequence seq = engine::Tweens::NewSequence();
  seq.Append(engine::DOScale(transform, 1.5f, 0.1f))
      .Append(engine::DOScale(transform, 0.4f, 0.3f))
      .Append(engine::DOScale(transform, 1.0f, 0.8f));
  // Appended last, so it runs after all three steps, 0.1 + 0.3 + 0.8 = 1.2 s in.
  if (callback) seq.AppendCallback(std::move(callback));
  return seq;
}

engine::Sequence TweenManager::PlayScaleBigSmall(engine::Transform& transform, float bigFactor,
                                                 float smallFactor, float timeAim, float timeOrgin,
                                                 int64_t id) {
  engine::Sequence seq = engine::Tweens::NewSequence();
  seq.Append(engine::DOScale(transform, bigFactor, timeAim))
      .Append(engine::DOScale(transform, smallFactor, timeOrgin));
  // Without an id from the caller the sequence stays untagged and can't be found through IdOf.
  if (id != engine::kNoTweenId) seq.SetId(id);
  return seq;
}
