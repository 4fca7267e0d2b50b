// The offline-reward screen: shows the gold earned while the game was closed and pays it
// once when the player takes it.
#pragma once

#include <string>

#include "engine/object/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/AirUIBase.h"

class UIOffline : public AirUIBase {
 public:
  static constexpr const char* Path = "Game/UI/UIOffline";
  static constexpr const char* TakeButton = "GetButton";

  engine::Ref<engine::Text> coinTex;
  int goldReward = 0;

  void Start() override;
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;

 private:
  void Pay();
  bool paid_ = false;
};
