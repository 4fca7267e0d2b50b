// A card of the map carousel; it also shows the map's best record.
#pragma once

#include "game/config/MapConfig.h"
#include "game/screens/UISFSkinItem.h"

class UIMap;

class UISFMapItem : public UISFCardItem {
 public:
  static constexpr const char* kRecordFormat = "最佳纪录 ：{0}";

  engine::Ref<engine::Text> recordTex;
  // Filled by Init; the lock overrides below answer from it.
  MapStruct mapStruct;
  // Choose refreshes and closes this screen, and skips both steps when the reference is empty.
  engine::Ref<::UIMap> UIMap;

  void Init(::UIMap* screen, const MapStruct& map, int mapIndex);
  void OnSelectedThisItem() override;

 protected:
  int SelectedIndex() const override;
  bool EntryUnlocked() const override { return mapStruct.isUnLock(); }
  // Called by UpdateBtnStatus when the player's level has reached UnlockLevel but the entry still
  // counts as locked.
  void StoreUnlocked() const override { mapStruct.SetIsUnLock(true); }
  int UnlockLevel() const override { return mapStruct.UnlockLevel; }
  void Choose() override;
};
