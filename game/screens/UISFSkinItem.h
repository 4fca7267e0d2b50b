// Cards of the skin and map carousels. A card shows its entry's picture and one of three
// states: locked (with the level that unlocks it), unlocked (a "使用" button) or in use
// ("使用中"). An entry whose level is reached is unlocked the moment its card is shown.
// UISFCardItem holds what both kinds share; the kinds say which entry and selection.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/config/SkiffConfig.h"
#include "game/ui/UIPressBtnAnimation.h"
#include "game/ui/UIScrollFlowMgr.h"

enum class UISkinStatus : int32_t { Unlocked = 0, Locking = 1, Used = 2 };
enum class UIMapStatus : int32_t { Unlocked = 0, Locking = 1, Used = 2 };

class UISFCardItem : public TarvoBasic::UI::UIScrollFlowItem {
 public:
  static constexpr const char* kClickSound = "Audio/UIClick.wav";
  static constexpr const char* kUse = "使用";
  static constexpr const char* kInUse = "使用中";
  static constexpr const char* kLockFormat = "等级 {0} 解锁";

  UIMapStatus uIMapStatus = UIMapStatus::Locking;
  std::array<engine::SpriteRef, 3> sprites;
  engine::Ref<UIPressBtnAnimation> UsedBtn;
  engine::Ref<engine::Image> shopImage;
  engine::Ref<engine::Text> btnTex;
  engine::Ref<engine::Text> levelInfoTex;
  engine::Ref<engine::GameObject> loackImage;
  std::vector<engine::Ref<engine::Behaviour>> UIEffects;
  int index = 0;
  glm::vec4 colorWhite{1.0f};
  glm::vec4 colorGray{0.45f, 0.45f, 0.45f, 1.0f};

  void UpdateBtnStatus();
  void OnUsedBtn();
  void SetGray(bool on);

 protected:
  // Binds the button and the picture, then shows the state.
  void InitCard(int entryIndex, const std::string& shopSprite);
  virtual int SelectedIndex() const = 0;
  virtual bool EntryUnlocked() const = 0;
  virtual void StoreUnlocked() const = 0;
  virtual int UnlockLevel() const = 0;
  // The player picked this card's entry (not the selected one).
  virtual void Choose() = 0;
};

class UISkin;

class UISFSkinItem : public UISFCardItem {
 public:
  AirSkinCfg skinStruct;
  engine::Ref<::UISkin> UISkin;

  void Init(::UISkin* screen, const AirSkinCfg& skin, int skinIndex);

 protected:
  int SelectedIndex() const override;
  bool EntryUnlocked() const override { return skinStruct.isUnLock(); }
  void StoreUnlocked() const override { skinStruct.SetIsUnLock(true); }
  int UnlockLevel() const override { return skinStruct.UnlockLevel; }
  void Choose() override;
};
