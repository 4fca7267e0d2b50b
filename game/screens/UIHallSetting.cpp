/*
 * Wires the three toggle buttons to their handlers and draws each button from the stored flags. A
 * toggle handler reports the click, plays the click sound, flips its flag in UserConfig and then
 * calls UpdateBtns, so the pictures follow the stored state and no copy is kept here. The two
 * document links arrive by button name through OnButtonClickCallBack instead.
 */
#include "game/screens/UIHallSetting.h"

#include "game/config/UserConfig.h"
#include "game/screens/UIHallShell.h"
#include "game/sdk/APP.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/GameMain.h"

using namespace hall_shell;

namespace {

// Prefers the button's target graphic when that is an Image, then falls back to an Image on the
// button itself; with neither, nothing changes.
void Picture(const engine::Ref<engine::Button>& button, const engine::SpriteRef& sprite) {
  engine::Button* b = button.Get();
  auto* image = b ? dynamic_cast<engine::Image*>(b->targetGraphic.Get()) : nullptr;
  if (!image && b) image = b->GetComponent<engine::Image>();
  if (image) image->sprite = sprite;
}
void Click() {
  if (GameMain* g = Shell()) g->PlayAudio(AirUIBase::kClickSound);
}

}  // namespace

void UIHallSetting::Start() {
  // The listeners hold this handle and test it on each click, so a click that finds the screen
  // gone does nothing.
  engine::Ref<UIHallSetting> self(this);
  auto wire = [&](const engine::Ref<engine::Button>& button, void (UIHallSetting::*handler)()) {
    if (engine::Button* b = button.Get())
      b->onClick.AddListener([self, handler] {
        if (UIHallSetting* s = self.Get()) (s->*handler)();
      });
  };
  wire(soundBtn, &UIHallSetting::OnSoundBtnClick);
  wire(musicBtn, &UIHallSetting::OnMusicBtnClick);
  wire(hapicBtn, &UIHallSetting::OnHapicBtnClick);
  if (engine::RectTransform* panel = bg.Get()) panel->SetLocalScale(glm::vec3(1.0f));
  UpdateBtns();
}

void UIHallSetting::UpdateBtns() {
  const UserConfig* user = User();
  if (!user) return;
  // Sprites come in on/off pairs: music switched off, for example, takes index 3.
  Picture(soundBtn, btnSprites[user->IsSound() ? 0 : 1]);
  Picture(musicBtn, btnSprites[user->IsMusic() ? 2 : 3]);
  Picture(hapicBtn, btnSprites[user->IsHaptic() ? 4 : 5]);
}

void UIHallSetting::OnSoundBtnClick() {
  if (StatisticsManager* stats = Stats()) stats->OnMAIN_PAGE_013();
  Click();  // heard only when sound was on before the click
  if (const UserConfig* user = User()) user->SetIsSound(!user->IsSound());
  UpdateBtns();
}

void UIHallSetting::OnMusicBtnClick() {
  if (StatisticsManager* stats = Stats()) stats->OnMAIN_PAGE_011();
  Click();
  const UserConfig* user = User();
  if (!user) return;
  user->SetIsMusic(!user->IsMusic());
  UpdateBtns();
  // The flag is already flipped here, so IsMusic() gives the new state: on starts the hall track,
  // off stops it.
  if (GameMain* g = Shell()) user->IsMusic() ? g->PlayBGM(kHallMusic) : g->StopAudio(kHallMusic);
}

void UIHallSetting::OnHapicBtnClick() {
  if (StatisticsManager* stats = Stats()) stats->OnMAIN_PAGE_012();
  Click();
  if (const UserConfig* user = User()) user->SetIsHaptic(!user->IsHaptic());
  UpdateBtns();
}

void UIHallSetting::OnButtonClickCallBack(std::string buttonName, engine::Button*) {
  if (buttonName == "userBtn") TJ::APP::Api::UserAgreement();
  if (buttonName == "hinBtn") TJ::APP::Api::PrivacyPolicy();
}
