/*
 * Reads the pending offline reward once at start, shows it, and adds it to the user's gold after a
 * button press. One button pays at once, the other from an ad's reward callback, and both end in a
 * single payment step that also closes the screen.
 */
#include "game/screens/UIOffline.h"

#include "config/OfflineEarnings.h"
#include "config/UserConfig.h"
#include "shell/GameMain.h"

void UIOffline::Start() {
  GameMain* g = GameMain::Ins();
  goldReward = g && g->OfflineEarnings ? g->OfflineEarnings->GetOfflineReward() : 0;
  if (engine::Text* t = coinTex.Get()) t->SetText("+" + std::to_string(goldReward));
}

void UIOffline::OnButtonClickCallBack(std::string buttonName, engine::Button*) {
  if (buttonName == "GetButton") {
    Pay(1);
  } else if (buttonName == "GetButton3") {
    GameMain* g = GameMain::Ins();
    if (!g) return;
    // The ad can outlast this screen, so the callback holds a Ref and checks it rather than
    // capturing this.
    engine::Ref<UIOffline> self(this);
    g->PlayRewardAD(
        [self] {
          if (UIOffline* s = self.Get()) s->Pay(kVideoFactor);
        },
        nullptr);
  }
}

// Pays once: a late video reward after the plain claim (or a second tap) pays nothing more.
void UIOffline::Pay(int factor) {
  if (paid_) return;
  paid_ = true;
  GameMain* g = GameMain::Ins();
  // Widening before the multiplication keeps a large reward times three from overflowing int.
  if (const UserConfig* user = g ? g->UserCfg : nullptr)
    user->SetGold(user->Gold() + static_cast<int64_t>(goldReward) * factor);
  Close();
}
