// The offline reward panel: the gold earned while away and the button that takes it.
#include "content/SpriteKeys.h"
#include "content/screens/HallScreens.h"
#include "content/screens/HallWidgets.h"
#include "engine/object/GameObject.h"
#include "game/screens/UIOffline.h"

namespace content {

engine::GameObject* BuildUIOffline(engine::Transform* parent) {
  using namespace hall;
  namespace sk = sprite_keys;
  engine::GameObject* root = Stretched("UIOffline", parent);
  auto* screen = root->AddComponent<UIOffline>();
  Backdrop(&root->GetTransform());
  // The panel takes hits itself, so a touch between its controls ends there.
  engine::Image* panel = Picture("Panel", &root->GetTransform(), sk::Panel, {560, 640}, {0, 0}, true);
  engine::Transform* p = &panel->GetTransform();
  Label("Title", p, "离线奖励", 48, {440, 64}, {0, 250}, kDarkText);
  Picture("Gold", p, sk::IconGold, {96, 96}, {0, 135});
  // The screen keeps this label in coinTex; "+0" is only the text it starts with.
  screen->coinTex = Label("Reward", p, "+0", 64, {440, 80}, {0, 30}, kRewardText);
  Label("Hint", p, "离线期间获得的金币", 28, {440, 40}, {0, -40}, kDarkText);
  // The panel's lower edge is at -320 and the button spans -248 to -152, which leaves 72 units
  // below it and 92 up to the hint's lower edge at -60.
  engine::Button* take =
      MakeButton("GetButton", p, sk::BtnGreen, sk::BtnGreenPressed, {420, 96}, {0, -200}, "领取", 36);
  screen->M_Buttons = {take};
  return root;
}

}  // namespace content
