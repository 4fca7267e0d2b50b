/*
 * Reads the offline reward once in Start and keeps it, so the amount shown is the amount Pay adds.
 * Without a shell or earnings the reward is 0, and taking it still closes the screen.
 */
#include "game/screens/UIOffline.h"

#include "game/config/OfflineEarnings.h"
#include "game/config/UserConfig.h"
#include "game/shell/GameMain.h"

void UIOffline::Start() {
  GameMain* g = GameMain::Ins();
  goldReward = g && g->OfflineEarnings ? g->OfflineEarnings->GetOfflineReward() : 0;
  if (engine::Text* t = coinTex.Get()) t->SetText("+" + std::to_string(goldReward));
}

void UIOffline::OnButtonClickCallBack(std::string buttonName, engine::Button*) {
  if (buttonName == TakeButton) Pay();
}

// Pays once: a second tap before the screen is gone pays nothing more.
void UIOffline::Pay() {
  if (paid_) return;
  paid_ = true;
  GameMain* g = GameMain::Ins();
  if (const UserConfig* user = g ? g->UserCfg : nullptr) user->AddGold(goldReward);
  Close();
}
