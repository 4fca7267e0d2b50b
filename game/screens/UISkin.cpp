/*
 * Fills the carousel from the skin table and steps it by page. UISelectScreen answers the arrows
 * and refreshes the cards, reaching the concrete screen through Cards and Analytics. UISkin
 * supplies both and builds its cards in Start before it opens a page.
 */
#include "game/screens/UISkin.h"

#include "game/config/SkiffConfig.h"
#include "game/screens/UISkinHall.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"

// ---- shared ----

const IHallUnlockIndex* UISelectScreen::Hall() {
  GameMain* game = GameMain::Ins();
  if (!game || !game->UIMgr) return nullptr;
  // No screen under the path and a screen without this interface both end as null, so callers need
  // one test.
  return dynamic_cast<const IHallUnlockIndex*>(game->UIMgr->GetUIByPath(kHallPath));
}

void UISelectScreen::Open(int page) {
  if (TarvoBasic::UI::UIScrollFlowMgr* flow = scrollFlow.Get()) flow->ToIndex(page);
}

void UISelectScreen::OnUpdateMapItems() {
  for (UISFCardItem* card : Cards())
    if (card) card->UpdateBtnStatus();
}

void UISelectScreen::OnButtonClickCallBack(std::string buttonName, engine::Button*) {
  TarvoBasic::UI::UIScrollFlowMgr* flow = scrollFlow.Get();
  if (buttonName == "LeftBtn") {
    if (flow) flow->ToBefore();
  } else if (buttonName == "RightBtn") {
    if (flow) flow->ToNext();
  } else {
    return;
  }
  // Reached by the two arrows alone; another button name has already returned.
  Analytics();
  if (GameMain* game = GameMain::Ins()) game->Play30sInsAD();
}

// ---- skins ----

void UISkin::Start() {
  GameMain* game = GameMain::Ins();
  skiffCfg = game ? game->SkiffCfg : nullptr;
  if (!skiffCfg) return;
  pageIndex = skiffCfg->SkiffCurrentIndex();
  const auto& skins = skiffCfg->SkiffConfigStructs;
  // With 3 skins `items` receives 6 cards, entries 0 to 2 twice, so OnUpdateMapItems refreshes
  // both cards of an entry.
  BuildCards<UISFSkinItem>(
      kItemPath, static_cast<int>(skins.size()), {0.0f, 40.0f, 0.0f},
      [&](UISFSkinItem& card, int i) { card.Init(this, skins[static_cast<size_t>(i)].airSkinCfg, i); },
      items);
  pageIndex += 1;
  if (const IHallUnlockIndex* hall = Hall(); hall && hall->NewSkinIndex() != -1)
    pageIndex = hall->NewSkinIndex() + 1;
  Open(pageIndex);
}

void UISkin::Analytics() {
  if (GameMain* game = GameMain::Ins(); game && game->StatisticsManager)
    game->StatisticsManager->OnMAIN_PAGE_014();
}
