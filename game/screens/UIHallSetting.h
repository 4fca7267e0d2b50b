// The settings screen: toggles for sound effects, music and haptics (stored at once, so
// the next sound, music or pulse request already obeys them) and the links to the user
// agreement and the privacy policy.
#pragma once

#include <array>
#include <string>

#include "engine/assets/AssetTypes.h"
#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ui/AirUIBase.h"

class UIHallSetting : public AirUIBase {
 public:
  static constexpr const char* Path = "Game/UI/UISetting";
  static constexpr const char* kHallMusic = "Audio/bg_HALL.mp3";

  engine::Ref<engine::RectTransform> bg;
  // 0 sound on, 1 sound off, 2 music on, 3 music off, 4 haptics on, 5 haptics off.
  std::array<engine::SpriteRef, 6> btnSprites;
  engine::Ref<engine::Button> soundBtn;
  engine::Ref<engine::Button> musicBtn;
  engine::Ref<engine::Button> hapicBtn;
  float scale = 1.0f;

  void Start() override;
  void UpdateBtns();
  void OnSoundBtnClick();
  void OnMusicBtnClick();
  void OnHapicBtnClick();
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;
};
