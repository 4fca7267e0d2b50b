// The desktop's exit prompt, standing in for the one a phone's native side shows when the
// game asks to quit: quit, or go on. While it is up the game's clock stands still, so a
// match under it waits exactly where it was.
#pragma once

#include <string>

#include "game/ui/AirUIBase.h"

class UIQuit : public AirUIBase {
 public:
  static constexpr const char* Path = "Game/UI/UIQuit";
  static constexpr const char* QuitButton = "QuitBtn";
  static constexpr const char* GoOnButton = "GoOnBtn";

  TarvoBasic::UI::UIType UIType() const override { return TarvoBasic::UI::UIType::TopUI; }
  void Awake() override;
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Resume();
  float savedScale_ = 1.0f;
  bool holding_ = false;  // the clock is stopped by this prompt
};
