/*
 * Fills a map card and carries out the choice of a map. Init stores the entry before the shared
 * card setup, because that setup asks the overrides for the entry's lock state and level. Choosing
 * saves the index, refreshes the screen, has the ground created, announces the change and closes
 * the screen.
 */
#include "screens/UISFMapItem.h"

#include "core/EventDispatch.h"
#include "core/TextFormat.h"
#include "core/TweenManager.h"
#include "match/GameLogic.h"
#include "screens/UIMap.h"
#include "shell/EventConst.h"
#include "shell/GameMain.h"

void UISFMapItem::Init(::UIMap* screen, const MapStruct& map, int mapIndex) {
  UIMap = screen;
  mapStruct = map;
  if (engine::Text* record = recordTex.Get())
    record->SetText(TarvoBasic::Common::FormatText(kRecordFormat, map.BestRecord()));
  InitCard(mapIndex, map.shopSprite);
}

int UISFMapItem::SelectedIndex() const {
  GameMain* game = GameMain::Ins();
  return game && game->mapConfig ? game->mapConfig->MapSelectIndex() : 0;
}

void UISFMapItem::Choose() {
  GameMain* game = GameMain::Ins();
  // Saved first, because SelectedIndex reads this value back during any later refresh.
  if (game && game->mapConfig) game->mapConfig->SetMapSelectIndex(index);
  ::UIMap* screen = UIMap.Get();
  if (screen) screen->OnUpdateMapItems();
  if (GameLogic* logic = game ? game->GameLogic.Get() : nullptr) logic->CreatGround();
  EventDispatchSync::EventDispatch::Dispatch<int>(EventConst::UpdateChangeMap, index);
  if (screen) screen->Close();
}

void UISFMapItem::OnSelectedThisItem() {
  if (engine::Text* record = recordTex.Get()) TweenManager::PlayBreatheAnim(record->GetTransform(), 0.5f, 1.0f, 0.5f, false);
}
