// The settings panel: three toggles (sound, music, haptics) with their names, and the
// user agreement and privacy policy links under them, and the version label small in the
// panel's bottom corner, where a player reporting a fault can read it off.
#include "content/SpriteKeys.h"
#include "content/screens/HallScreens.h"
#include "content/screens/HallWidgets.h"
#include "engine/object/GameObject.h"
#include "game/screens/UIHallSetting.h"
#include "game/shell/GetVersionText.h"

namespace content {

engine::GameObject* BuildUISetting(engine::Transform* parent) {
  using namespace hall;
  namespace sk = sprite_keys;
  engine::GameObject* root = Stretched("UISetting", parent);
  auto* screen = root->AddComponent<UIHallSetting>();
  Backdrop(&root->GetTransform());
  engine::Image* panel = Picture("Panel", &root->GetTransform(), sk::Panel, {560, 720}, {0, 0}, true);
  engine::Transform* p = &panel->GetTransform();
  screen->bg = Rect(&panel->GetGameObject());
  Label("Title", p, "设置", 48, {400, 64}, {0, 290}, kDarkText);
  screen->M_CloseButton = MakeButton("Close", p, sk::IconClose, nullptr, {96, 96}, {220, 292});

  const char* on[] = {sk::SoundOn, sk::MusicOn, sk::HapticOn};
  const char* off[] = {sk::SoundOff, sk::MusicOff, sk::HapticOff};
  const char* names[] = {"音效", "音乐", "振动"};
  engine::Ref<engine::Button>* toggles[] = {&screen->soundBtn, &screen->musicBtn, &screen->hapicBtn};
  for (int i = 0; i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1.0f) * 170.0f;
    *toggles[i] =
        MakeButton(std::string("Toggle") + std::to_string(i), p, on[i], nullptr, {128, 128}, {x, 110});
    Label(std::string("Name") + std::to_string(i), p, names[i], 32, {150, 44}, {x, 10}, kDarkText);
    screen->btnSprites[static_cast<size_t>(2 * i)] = Sprite(on[i]);
    screen->btnSprites[static_cast<size_t>(2 * i + 1)] = Sprite(off[i]);
  }
  engine::Button* user =
      MakeButton("userBtn", p, sk::BtnBlue, sk::BtnBluePressed, {420, 96}, {0, -120}, "用户协议", 36);
  engine::Button* privacy =
      MakeButton("hinBtn", p, sk::BtnBlue, sk::BtnBluePressed, {420, 96}, {0, -240}, "隐私政策", 36);
  screen->M_Buttons = {user, privacy};
  engine::Text* version =
      Label("Version", p, "", 22, {260, 30}, {120, -330}, kVersionText, engine::TextAnchor::MiddleRight);
  version->GetGameObject().AddComponent<GetVersionText>();
  return root;
}

}  // namespace content
