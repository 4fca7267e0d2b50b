// The map selection screen; see UISelectScreen.
#pragma once

#include "game/screens/UISFMapItem.h"
#include "game/screens/UISkin.h"

class MapConfig;

class UIMap : public UISelectScreen {
 public:
  static constexpr const char* kItemPath = "Game/UI/UIMapItem";

  int pageIndex = 0;
  MapConfig* mapConfig = nullptr;
  std::vector<UISFMapItem*> items;

  void Start() override;

 protected:
  void Analytics() override;
  // Copies the pointers into a new vector, because a vector of UISFMapItem* does not convert to a
  // vector of UISFCardItem*.
  std::vector<UISFCardItem*> Cards() const override { return {items.begin(), items.end()}; }
};
