/*
 * Works out a card's state and keeps its look in step, for skins and maps alike. A kind's Init
 * stores its entry and calls InitCard, which binds the button, notes the picture's colour and runs
 * UpdateBtnStatus; that asks the kind's virtual methods whether the entry is selected or unlocked.
 * A press comes back through OnUsedBtn, which calls Choose only for an unlocked card that is not
 * the current selection.
 */
#include "game/screens/UISFSkinItem.h"

#include "engine/assets/Assets.h"
#include "game/config/UserConfig.h"
#include "game/core/TextFormat.h"
#include "game/core/TweenManager.h"
#include "game/screens/UISkin.h"
#include "game/shell/GameMain.h"

using TarvoBasic::Common::FormatText;

namespace {

engine::Button* ButtonOf(const engine::Ref<UIPressBtnAnimation>& press) {
  UIPressBtnAnimation* p = press.Get();
  return p ? p->button.Get() : nullptr;
}

}  // namespace

void UISFCardItem::InitCard(int entryIndex, const std::string& shopSprite) {
  if (UIPressBtnAnimation* press = UsedBtn.Get())
    press->OnPointUp = engine::Bind(this, &UISFCardItem::OnUsedBtn);
  index = entryIndex;
  if (engine::Image* image = shopImage.Get()) {
    if (!shopSprite.empty()) image->sprite = engine::Assets::Share<engine::Sprite>(shopSprite);
    // Noted before UpdateBtnStatus runs, because SetGray(false) paints the picture with this
    // colour.
    colorWhite = image->color;
  }
  UpdateBtnStatus();
}

void UISFCardItem::UpdateBtnStatus() {
  // Selection is tested first, so the current entry shows as in use whatever its lock flag says.
  if (index == SelectedIndex()) {
    uIMapStatus = UIMapStatus::Used;
  } else if (EntryUnlocked()) {
    uIMapStatus = UIMapStatus::Unlocked;
  } else {
    GameMain* game = GameMain::Ins();
    const int level = game && game->UserCfg ? game->UserCfg->EXLevel() : 0;
    // Reaching the level is enough: with UnlockLevel 5, level 5 unlocks and level 4 stays locked.
    // Without a user config the level counts as 0.
    if (level >= UnlockLevel()) {
      StoreUnlocked();
      uIMapStatus = UIMapStatus::Unlocked;
    } else {
      uIMapStatus = UIMapStatus::Locking;
    }
  }
  const bool locked = uIMapStatus == UIMapStatus::Locking;
  if (engine::GameObject* lock = loackImage.Get()) lock->SetActive(locked);
  SetGray(locked);
  engine::Button* button = ButtonOf(UsedBtn);
  if (UIPressBtnAnimation* press = UsedBtn.Get()) press->GetGameObject().SetActive(!locked);
  if (engine::Text* info = levelInfoTex.Get()) {
    info->GetGameObject().SetActive(locked);
    if (locked) info->SetText(FormatText(kLockFormat, UnlockLevel()));
  }
  // A locked card's button is hidden, so its sprite and caption need no update.
  if (locked) return;
  const bool used = uIMapStatus == UIMapStatus::Used;
  if (button) {
    button->SetInteractable(!used);
    // The two indices equal the UIMapStatus values: 0 for Unlocked, 2 for Used.
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.Get()))
      image->sprite = sprites[used ? 2 : 0];
  }
  if (engine::Text* text = btnTex.Get()) text->SetText(used ? kInUse : kUse);
}

void UISFCardItem::SetGray(bool on) {
  for (const auto& effect : UIEffects)
    if (engine::Behaviour* e = effect.Get()) e->SetEnabled(on);
  if (engine::Image* image = shopImage.Get()) image->color = on ? colorGray : colorWhite;
}

void UISFCardItem::OnUsedBtn() {
  if (uIMapStatus != UIMapStatus::Unlocked) return;
  GameMain* game = GameMain::Ins();
  if (game) game->PlayAudio(kClickSound);
  if (UIPressBtnAnimation* press = UsedBtn.Get())
    TweenManager::PlayBreatheAnim(press->GetTransform(), 1.2f, 1.0f, 0.2f, false);
  if (engine::Image* image = shopImage.Get())
    TweenManager::PlayBreatheAnim(image->GetTransform(), 1.2f, 1.0f, 0.1f, false);
  // uIMapStatus dates from the last refresh, so the selection is read again before choosing.
  if (index != SelectedIndex()) Choose();
}

// ---- skin cards ----

void UISFSkinItem::Init(::UISkin* screen, const AirSkinCfg& skin, int skinIndex) {
  UISkin = screen;
  skinStruct = skin;
  InitCard(skinIndex, skin.shopSprite);
}

int UISFSkinItem::SelectedIndex() const {
  GameMain* game = GameMain::Ins();
  return game && game->SkiffCfg ? game->SkiffCfg->SkiffCurrentIndex() : 0;
}

void UISFSkinItem::Choose() {
  if (GameMain* game = GameMain::Ins(); game && game->SkiffCfg) game->SkiffCfg->SetSkiffCurrentIndex(index);
  if (::UISkin* screen = UISkin.Get()) {
    screen->OnUpdateMapItems();
    screen->Close();
  }
}
