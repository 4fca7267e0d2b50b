// The exit prompt: a small panel over everything, asking whether to quit, with going on
// as the green, first choice and quitting in red beside it.
#include "content/SpriteKeys.h"
#include "content/screens/HallScreens.h"
#include "content/screens/HallWidgets.h"
#include "engine/object/GameObject.h"
#include "game/screens/UIQuit.h"

namespace content {

engine::GameObject* BuildUIQuit(engine::Transform* parent) {
  using namespace hall;
  namespace sk = sprite_keys;
  engine::GameObject* root = Stretched("UIQuit", parent);
  auto* screen = root->AddComponent<UIQuit>();
  Backdrop(&root->GetTransform());
  engine::Image* panel = Picture("Panel", &root->GetTransform(), sk::Panel, {560, 380}, {0, 0}, true);
  engine::Transform* p = &panel->GetTransform();
  Label("Title", p, "退出游戏", 48, {440, 64}, {0, 120}, kDarkText);
  Label("Hint", p, "确定要退出游戏吗？", 32, {460, 48}, {0, 35}, kDarkText);
  engine::Button* goOn = MakeButton(UIQuit::GoOnButton, p, sk::BtnGreen, sk::BtnGreenPressed, {230, 96},
                                    {-125, -90}, "继续游戏", 34);
  engine::Button* quit =
      MakeButton(UIQuit::QuitButton, p, sk::BtnRed, sk::BtnRedPressed, {230, 96}, {125, -90}, "退出", 34);
  screen->M_Buttons = {goOn, quit};
  return root;
}

}  // namespace content
