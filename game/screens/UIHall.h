// The hall: the menu between matches, over the arena where the player's skiff waits. It
// shows the nickname, gold, experience, the selected map's best record, the player's
// colour and the three shop skills; it starts a match (plainly or with 30 escorts for a
// rewarded video) and opens the skin list, map list, settings and developer panel. After
// a match it plays the payout: coins fly into the gold counter, then the experience bar.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/UISkinHall.h"
#include "game/shell/ShellScreens.h"
#include "game/ui/AirUIBase.h"

class UIPropertyBtnBase;
class UIPressBtnAnimation;

class UIHall : public AirUIBase, public IHallScreen, public IHallUnlockIndex {
 public:
  static constexpr const char* Path = "Game/UI/UIHall";
  static constexpr const char* kOldGoldKey = "OldGold";
  static constexpr const char* kBestRecordFormat = "最佳记录 : {0}";
  static constexpr const char* kXPFormat = "{0}/{1}xp";
  static constexpr const char* kHallMusic = "Audio/bg_HALL.mp3";
  static constexpr const char* kStartSound = "Audio/GameStart.wav";
  static constexpr const char* kCoinSound = "Audio/FlyGold.wav";
  static constexpr const char* kSkinPath = "Game/UI/UISkin";
  static constexpr const char* kMapPath = "Game/UI/UIMap";
  static constexpr const char* kSettingPath = "Game/UI/UISetting";
  static constexpr const char* kDevPanelPath = "Game/UI/UIWG";
  static constexpr int kSkinButton = 0;  // positions in M_Buttons
  static constexpr int kMapButton = 3;
  static constexpr int kHiddenOnAdStart[] = {1, 6};
  static constexpr int kAdEscorts = 30;
  static constexpr float kGoldTweenTime = 0.8f;
  static constexpr float kPayDelay = 1.2f;
  static constexpr float kFadeOutTime = 0.5f;

  engine::Ref<engine::InputField> uerNameIput;
  std::vector<engine::Ref<UIPropertyBtnBase>> uIPropertyBtnBases;
  engine::Ref<engine::Text> bestRecordTex;
  engine::Ref<engine::Text> texGold;
  engine::Ref<engine::Text> texLevel;
  engine::Ref<engine::Text> textXP;
  engine::Ref<engine::Image> imgXP;
  engine::Ref<engine::RectTransform> imgStar;
  engine::Ref<engine::RectTransform> GoldImag;
  engine::Ref<engine::Image> lightImag;
  engine::Ref<engine::Image> bottomImag;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<UIPressBtnAnimation> btnAnimation;
  int UnlockMapIndex = -1;
  int UnlockSkinIndex = -1;
  int NewSkinIndex() const override { return UnlockSkinIndex; }
  int NewMapIndex() const override { return UnlockMapIndex; }
  int insCount = 0;
  // Run once at the start of the first hall of a run (the template offers the offline gold).
  std::function<void()> OnFirstHall;

  // The value the gold counter shows, kept under "OldGold" where the counter stops. While it
  // runs the value is held here: a store write every frame is a disk commit every frame.
  int64_t GoldValue() const;
  void SetGoldValue(int64_t value) const;

  // ---- the shell's calls ----
  void SetEX() override;
  void PlayGlodAnimation() override;
  void PlayEXAnimation() override;

  // ---- handlers ----
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;
  void OnStartBtnEventUp();
  void OnUpdateGold(int64_t gold);
  void OnUnLockNewSkin(int index);
  void OnUnLockNewMap(int index);
  void OnUpdateChangeMap(int index);
  void OnUIPropertySkill1AD();
  void OnUIPropertySkill2AD();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnClose() override;

 private:
  void LeaveForMatch();
  void ChangeColor(int step);
  void ShowColor();
  void SetBestRecord();
  void SetXPText();
  void RevealButton(int position);
  void ShowBadge(int position, bool on);
  void PropertyAD(size_t index, bool first);
  engine::Button* ButtonAt(int position) const;
  bool firstHall_ = false;
  std::optional<int64_t> shownGold_;  // while the gold counter runs
  void KeepShownGold();               // stores it, once the counter stops or the hall goes
  bool leaving_ = false;
};
