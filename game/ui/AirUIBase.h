// Base of the game's own screens: wires the close button and the screen's button list.
// A click on a listed button reaches OnButtonClickCallBack with the button's name as it
// was at creation, then plays the click sound. Subclasses that override Awake must call
// AirUIBase::Awake.
#pragma once

#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIBase.h"

class AirUIBase : public TarvoBasic::UI::UIBase {
 public:
  static constexpr const char* kClickSound = "Audio/UIClick.wav";

  engine::Ref<engine::Button> M_CloseButton;
  std::vector<engine::Ref<engine::Button>> M_Buttons;

  void Awake() override;
  virtual void OnButtonClickCallBack(std::string buttonName, engine::Button* button) = 0;
};
