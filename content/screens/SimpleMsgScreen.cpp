// "Game/UI/UISimpleMsg" and "Game/UI/UISimpleMsgPlanes": transparent layers over every
// screen; "Game/UI/UISimpleMsgBox" is one message box (a picture with its text).
#include "content/SpriteKeys.h"
#include "content/screens/MatchScreens.h"
#include "engine/assets/Templates.h"
#include "engine/ui/Canvas.h"
#include "screens/UISimpleMsg.h"
#include "shell/GameMain.h"

namespace content {

namespace {

using engine::GameObject;
using namespace screen_kit;

GameObject* BuildLayer(const char* name, engine::Transform* parent) {
  GameObject* root = Root(name, parent);
  root->AddComponent<UISimpleMsg>();
  return root;
}

GameObject* BuildBox(engine::Transform* parent) {
  GameObject* box = GameObject::CreateWith<engine::RectTransform>("SimpleMsgBox", parent);
  box->SetLayer(engine::kUiLayer);
  Rect(box)->SetSizeDelta({420.0f, 96.0f});
  AddImage(box, sprite_keys::MsgBox);
  GameObject* text = Node("Text", box, {0.0f, 0.0f});
  Stretch(text);
  AddText(text, "", 45);
  return box;
}

}  // namespace

void RegisterSimpleMsgScreens() {
  engine::Templates::Register(GameMain::UISimpleMsgPath,
                              [](engine::Transform* p) { return BuildLayer("UISimpleMsg", p); });
  engine::Templates::Register(GameMain::UISimpleMsgPlanesPath,
                              [](engine::Transform* p) { return BuildLayer("UISimpleMsgPlanes", p); });
  engine::Templates::Register(UISimpleMsg::kBoxTemplate, BuildBox);
}

}  // namespace content
