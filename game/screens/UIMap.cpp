/*
 * Builds one card per configured map, then opens the list on the selected map or on a newly
 * unlocked one. Without a map config it builds and opens nothing.
 */
#include "game/screens/UIMap.h"

#include "game/config/MapConfig.h"
#include "game/screens/UISkinHall.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/GameMain.h"

void UIMap::Start() {
  GameMain* game = GameMain::Ins();
  mapConfig = game ? game->mapConfig : nullptr;
  if (!mapConfig) return;
  pageIndex = mapConfig->MapSelectIndex();
  const auto& maps = mapConfig->MapStructs;
  BuildCards<UISFMapItem>(
      kItemPath, static_cast<int>(maps.size()), {0.0f, 0.0f, 0.0f},
      [&](UISFMapItem& card, int i) { card.Init(this, maps[static_cast<size_t>(i)], i); }, items);
  // Pages count from 1: selected index 2 opens page 3, unless the hall reports new map 4, which
  // opens page 5.
  pageIndex += 1;
  if (const IHallUnlockIndex* hall = Hall(); hall && hall->NewMapIndex() != -1)
    pageIndex = hall->NewMapIndex() + 1;
  Open(pageIndex);
}

void UIMap::Analytics() {
  if (GameMain* game = GameMain::Ins(); game && game->StatisticsManager)
    game->StatisticsManager->OnMAIN_PAGE_015();
}
