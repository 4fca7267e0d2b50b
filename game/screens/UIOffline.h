// The offline-reward screen: shows the gold earned while the game was closed and pays it
// when the player takes it, or three times as much after a rewarded video.
#pragma once

#include <string>

#include "engine/object/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/AirUIBase.h"

class UIOffline : public AirUIBase {
 public:
  static constexpr const char* Path = "Game/UI/UIOffline";
  static constexpr int kVideoFactor = 3;

  engine::Ref<engine::Text> coinTex;
  int goldReward = 0;

  void Start() override;
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;

 private:
  void Pay(int factor);
  bool paid_ = false;
};
