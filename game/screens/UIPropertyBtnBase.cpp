/*
 * Drives one skill button from the shop config and the player's gold. An UpdateGold event or an
 * upgrade leads to UpdateUIStatus, which hands the current level and price to UpdateUI; that picks
 * the finished, gold or offer look through SetAD and SetUIGray. A press reaches OnBuy, which
 * either pays and upgrades or calls OnPlayADBtn, and ADRewardSuccessCallBack grants the free level
 * and starts the lock. timer180 doubles as the lock flag: while it is set, SetAD(true) leaves the
 * grey look and the countdown alone.
 */
#include "game/screens/UIPropertyBtnBase.h"

#include <string>

#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/core/MonoToolEx.h"
#include "game/core/Timer.h"
#include "game/screens/UIHallShell.h"
#include "game/screens/UISkillBuyButton.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"

using EventDispatchSync::EventDispatch;

using hall_shell::User;

namespace {

const ShopSkillConfig* Shop() {
  GameMain* g = GameMain::Ins();
  return g ? g->shopSkillCfg : nullptr;
}
void Show(const engine::Ref<engine::Graphic>& g, bool on) {
  if (engine::Graphic* p = g.Get()) p->GetGameObject().SetActive(on);
}
void Show(const engine::Ref<engine::Text>& t, bool on) {
  if (engine::Text* p = t.Get()) p->GetGameObject().SetActive(on);
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* p = t.Get()) p->SetText(s);
}

}  // namespace

void UIPropertyBtnBase::OnEnable() {
  if (UISkillBuyButton* b = buyBtn.Get()) {
    engine::Ref<UIPropertyBtnBase> self(this);
    b->Act = [self] {
      if (UIPropertyBtnBase* s = self.Get()) s->OnBuy();
    };
  }
  EventDispatch::RegisterReceiver<int64_t>(EventConst::UpdateGold,
                                           engine::Bind(this, &UIPropertyBtnBase::OnGoldUpdate));
}

void UIPropertyBtnBase::OnDisable() {
  if (UISkillBuyButton* b = buyBtn.Get()) b->Act = nullptr;
  EventDispatch::UnRegisterReceiver<int64_t>(EventConst::UpdateGold,
                                             engine::Bind(this, &UIPropertyBtnBase::OnGoldUpdate));
  DropTimer();
}

void UIPropertyBtnBase::OnGoldUpdate(int64_t) { UpdateUIStatus(); }

void UIPropertyBtnBase::UpdateUIStatus() {
  const ShopSkillConfig* shop = Shop();
  if (!shop) return;
  UpdateUI(shop->GetCurrentSkill(ShopSkillType), shop->GetCurentIndex(ShopSkillType));
}

void UIPropertyBtnBase::UpdateUI(const SkillProperty* p, int index) {
  const ShopSkillConfig* shop = Shop();
  const UserConfig* user = User();
  // index counts from 0, so index 0 shows as level 1.
  SetText(texValue, kLevelPrefix + std::to_string(index + 1));
  property = p;
  if (shop && shop->IsMaxIndex(ShopSkillType)) {
    // A finished skill shows "最大" and takes no input, whatever lock or offer it had.
    isAdReward = false;
    SetAD(false);
    SetText(texGold, kMax);
    // Has to follow SetAD(false), which ends in SetUIGray(false) and would make the button
    // pressable again.
    if (UISkillBuyButton* b = buyBtn.Get()) b->SetInteractable(false);
    return;
  }
  const int64_t price = p ? p->goldValue : 0;
  SetText(texGold, std::to_string(price));
  // Gold equal to the price still buys: at price 100, 100 gold keeps the price tag and 99 switches
  // to the offer.
  isAdReward = user && user->Gold() < price;
  SetAD(isAdReward);
}

void UIPropertyBtnBase::SetAD(bool on) {
  Show(texAd, on);
  Show(imgGoldAd, on);
  Show(texGold, !on);
  Show(imgGold, !on);
  if (on) {
    // Without this return, a gold update during the lock would replace the countdown with
    // kFreeUpgrade and let the button be pressed again.
    if (timer180) return;  // the lock stays
  } else {
    // Once the gold covers the price the lock ends early and the button sells for gold again.
    DropTimer();
  }
  SetUIGray(false);
}

void UIPropertyBtnBase::SetUIGray(bool on) {
  for (auto& e : uIEffects)
    if (engine::Graphic* g = e.Get()) g->SetEnabled(on);
  // uiUpGrapImage gives way to the overlays, so a button without overlays keeps it showing.
  if (!uIEffects.empty()) Show(uiUpGrapImage, !on);
  if (UISkillBuyButton* b = buyBtn.Get()) b->SetInteractable(!on);
  SetText(texAd, on ? MonoToolEx::ConvertIntToTime(kLockSeconds) : kFreeUpgrade);
}

void UIPropertyBtnBase::OnBuy() {
  const ShopSkillConfig* shop = Shop();
  const UserConfig* user = User();
  if (!shop || !user || shop->IsMaxIndex(ShopSkillType)) return;
  const int64_t price = property ? property->goldValue : 0;
  if (user->Gold() < price) {
    if (OnPlayADBtn) OnPlayADBtn();
    return;
  }
  // Taken before Upgraded, whose refresh compares the remaining gold with the next level's price.
  user->SetGold(user->Gold() - price);
  Upgraded();
  GameMain* g = GameMain::Ins();
  StatisticsManager* stats = g ? g->StatisticsManager.get() : nullptr;
  if (!stats) return;
  // Paid levels alone are counted here; the rewarded path calls Upgraded directly.
  if (ShopSkillType == ::ShopSkillType::SkillAttackRange) stats->OnMAIN_PAGE_008();
  if (ShopSkillType == ::ShopSkillType::SkillAttackRate) stats->OnMAIN_PAGE_009();
}

// Shared by both ways to gain a level. The config is raised first, so that the refresh and the
// event's receivers find the new level.
void UIPropertyBtnBase::Upgraded() {
  const ShopSkillConfig* shop = Shop();
  if (!shop) return;
  shop->UpgradeShopSkill(ShopSkillType);
  UpdateUIStatus();
  EventDispatch::Dispatch<Boxed>(EventConst::UpdateShopSkill, Boxed(0));
  if (GameMain* g = GameMain::Ins()) g->PlayAudio(kBuySound);
}

void UIPropertyBtnBase::ADRewardSuccessCallBack() {
  Upgraded();
  const ShopSkillConfig* shop = Shop();
  if (shop && shop->IsMaxIndex(ShopSkillType)) return;  // nothing left to lock
  // Comes after Upgraded, because its refresh may run SetUIGray(false) and would undo the lock's
  // look.
  SetUIGray(true);
  // Ends an earlier countdown, so that two timers never write to texAd in turn.
  DropTimer();
  engine::Ref<UIPropertyBtnBase> self(this);
  timer180 = TimerCountDown::Timer::Start(
      static_cast<float>(kLockSeconds),
      [self](int elapsed) {
        if (UIPropertyBtnBase* s = self.Get()) s->OnCountDownUpdate(elapsed);
      },
      [self] {
        UIPropertyBtnBase* s = self.Get();
        if (!s) return;
        s->timer180.reset();
        s->SetUIGray(false);
      });
}

void UIPropertyBtnBase::OnCountDownUpdate(int count) {
  // count is the time elapsed: after 30 seconds the text stands for the remaining 150.
  SetText(texAd, MonoToolEx::ConvertIntToTime(kLockSeconds - count));
}

void UIPropertyBtnBase::DropTimer() {
  if (!timer180) return;
  TimerCountDown::Timer::UnResgistar(timer180);
  timer180.reset();
}
