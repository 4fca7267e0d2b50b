/*
 * Tints the overlay with the waiting skiff's light colour and chains a fade in, a hold and a fade
 * out through completion callbacks. FadeOut also switches the game to Play.
 */
#include "game/screens/UIGuid.h"

#include "engine/ui/UiTweens.h"
#include "game/core/Timer.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/shell/GameMain.h"

void UIGuid::Awake() {
  if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
  GameMain* g = GameMain::Ins();
  GameLogic* logic = g ? g->GameLogic.Get() : nullptr;
  if (SkiffPlayer* skiff = logic ? logic->Player.Get() : nullptr) {
    for (auto& ref : images)
      if (engine::Image* i = ref.Get()) i->color = skiff->uIColor.LightColor;
  }
  engine::CanvasGroup* group = canvasGroup.Get();
  if (!group) return;
  group->alpha = 0.0f;
  // The callbacks outlive this call, so they hold a reference that turns null once the overlay is
  // gone.
  engine::Ref<UIGuid> self(this);
  engine::DOFade(*group, 1.0f, kFadeInTime).SetEase(engine::Ease::Linear).OnComplete([self] {
    TimerCountDown::Timer::Start(kHoldTime, nullptr, [self] {
      if (UIGuid* s = self.Get()) s->FadeOut();
    });
  });
}

void UIGuid::FadeOut() {
  engine::CanvasGroup* group = canvasGroup.Get();
  engine::Ref<UIGuid> self(this);
  if (group) {
    engine::DOFade(*group, 0.0f, kFadeOutTime).SetEase(engine::Ease::Linear).OnComplete([self] {
      if (UIGuid* s = self.Get()) s->Close();
    });
  }
  // Runs as the fade begins, about 2 s after Awake, so the match is already live during the last
  // second of the overlay.
  if (GameMain* g = GameMain::Ins()) g->SwitchToGameStatus(SBGameStatus::GameStatus::Play);
  if (!group) Close();
}
