/*
 * Collapses the two bars, then queues their opening and the text in one sequence, while the sign's
 * pulse starts separately. Unset parts are skipped.
 */
#include "game/ui/UIWarninTip.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"
#include "game/core/TweenManager.h"

engine::Sequence UIWarninTip::PlayAnim(std::string_view text) {
  engine::GameObject* w = white.Get();
  engine::GameObject* r = red.Get();
  if (w) w->GetTransform().SetLocalScale({0.0f, 1.0f, 1.0f});
  if (r) r->GetTransform().SetLocalScale({0.0f, 1.0f, 1.0f});
  engine::Sequence seq = engine::Tweens::NewSequence();
  // Appended tweens run one after another: 0.2 + 0.3 + 0.5 = 1.0 with all three parts set.
  if (w) seq.Append(engine::DOScaleX(w->GetTransform(), 1.0f, 0.2f));
  if (r) seq.Append(engine::DOScaleX(r->GetTransform(), 1.0f, 0.3f));
  if (engine::Text* t = tipText.Get()) seq.Append(engine::DOText(*t, text, 0.5f));
  if (engine::GameObject* sign = warning.Get()) {
    TweenManager::PlayBreatheAnim(sign->GetTransform(), 1.0f, 0.8f, 0.5f, true);
  }
  return seq;
}
