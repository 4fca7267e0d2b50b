// One shop-skill button of the hall: shows the skill's level and the price of the next
// one (or "最大"), buys it with gold, and, when the gold does not suffice and the hall
// set OnPlayADBtn, offers a free level for a rewarded video followed by a 180-second lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/config/ShopSkillConfig.h"

namespace TimerCountDown {
class Timer;
}
class UISkillBuyButton;

class UIPropertyBtnBase : public engine::Behaviour {
 public:
  static constexpr int kLockSeconds = 180;
  static constexpr const char* kMax = "最大";
  static constexpr const char* kLevelPrefix = "等级 ";
  static constexpr const char* kFreeUpgrade = "免费升级";
  static constexpr const char* kBuySound = "Audio/SkillRwardSuccess.wav";

  ::ShopSkillType ShopSkillType = ::ShopSkillType::SkillAttackRange;
  engine::Ref<UISkillBuyButton> buyBtn;
  engine::Ref<engine::Text> texGold;
  engine::Ref<engine::Graphic> imgGold;
  engine::Ref<engine::Text> texValue;
  const SkillProperty* property = nullptr;
  std::vector<engine::Ref<engine::Graphic>> uIEffects;  // grey-out overlays
  engine::Ref<engine::Graphic> uiUpGrapImage;
  engine::Ref<engine::Graphic> imgGoldAd;
  engine::Ref<engine::Text> texAd;
  bool isAdReward = false;
  std::function<void()> OnPlayADBtn;
  std::shared_ptr<TimerCountDown::Timer> timer180;

  void UpdateUIStatus();
  void UpdateUI(const SkillProperty* property, int index);
  void OnBuy();
  void SetAD(bool on);
  void SetUIGray(bool on);
  void ADRewardSuccessCallBack();
  void OnCountDownUpdate(int count);
  void OnGoldUpdate(int64_t gold);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void DropTimer();
  void Upgraded();
};
