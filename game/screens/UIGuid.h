// The pre-match overlay in the player's colour: fades in over 0.5 s, stays 1.5 s, then
// starts the match as it fades out over 1 s and closes itself.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIBase.h"

namespace TimerCountDown {
class Timer;
}

class UIGuid : public TarvoBasic::UI::UIBase {
 public:
  static constexpr const char* Path = "Game/UI/UIGuid";
  static constexpr float kFadeInTime = 0.5f;
  static constexpr float kHoldTime = 1.5f;
  static constexpr float kFadeOutTime = 1.0f;

  engine::Ref<engine::CanvasGroup> canvasGroup;
  std::vector<engine::Ref<engine::Image>> images;

  TarvoBasic::UI::UIType UIType() const override { return TarvoBasic::UI::UIType::TopUI; }
  void Awake() override;

 private:
  void FadeOut();
};
