/*
 * Ties the shared card to the map config: Init fills in the map and its record, and Choose,
 * reached from the base class's button handler, makes the map current, has the ground created
 * again and closes the screen.
 */
#include "game/screens/UISFMapItem.h"

#include "game/core/EventDispatch.h"
#include "game/core/TextFormat.h"
#include "game/core/TweenManager.h"
#include "game/match/GameLogic.h"
#include "game/screens/UIMap.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"

void UISFMapItem::Init(::UIMap* screen, const MapStruct& map, int mapIndex) {
  UIMap = screen;
  mapStruct = map;
  if (engine::Text* record = recordTex.Get())
    record->SetText(TarvoBasic::Common::FormatText(kRecordFormat, map.BestRecord()));
  // Runs last, since its state check reads the lock flag and level from mapStruct.
  InitCard(mapIndex, map.shopSprite);
}

int UISFMapItem::SelectedIndex() const {
  GameMain* game = GameMain::Ins();
  return game && game->mapConfig ? game->mapConfig->MapSelectIndex() : 0;
}

void UISFMapItem::Choose() {
  GameMain* game = GameMain::Ins();
  // Stored before the cards refresh, because SelectedIndex reads the selection back from the
  // config.
  if (game && game->mapConfig) game->mapConfig->SetMapSelectIndex(index);
  ::UIMap* screen = UIMap.Get();
  if (screen) screen->OnUpdateMapItems();
  if (GameLogic* logic = game ? game->GameLogic.Get() : nullptr) logic->CreatGround();
  EventDispatchSync::EventDispatch::Dispatch<int>(EventConst::UpdateChangeMap, index);
  if (screen) screen->Close();
}

void UISFMapItem::OnSelectedThisItem() {
  if (engine::Text* record = recordTex.Get())
    TweenManager::PlayBreatheAnim(record->GetTransform(), 0.5f, 1.0f, 0.5f, false);
}
