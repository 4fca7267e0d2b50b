// "Game/UI/UISimpleMsg" and "Game/UI/UISimpleMsgPlanes": transparent layers over every
// screen; "Game/UI/UISimpleMsgBox" is one message box (a dark picture with its text), and
// the escort milestones pop in a light pill that takes the player's colour.
#include "content/SpriteKeys.h"
#include "content/screens/MatchScreens.h"
#include "content/screens/TextLooks.h"
#include "engine/assets/Templates.h"
#include "engine/ui/Canvas.h"
#include "game/screens/UISimpleMsg.h"
#include "game/shell/GameMain.h"

namespace content {

namespace {

using engine::GameObject;
using namespace screen_kit;

constexpr const char* kMilestoneBox = "Game/UI/UISimpleMsgPlanesBox";

GameObject* BuildLayer(const char* name, engine::Transform* parent, const char* box) {
  GameObject* root = Root(name, parent);
  root->AddComponent<UISimpleMsg>()->preSimpleMsg = box;
  return root;
}

GameObject* Box(engine::Transform* parent, glm::vec2 size, const char* sprite) {
  GameObject* box = GameObject::CreateWith<engine::RectTransform>("SimpleMsgBox", parent);
  box->SetLayer(engine::kUiLayer);
  Rect(box)->SetSizeDelta(size);
  AddImage(box, sprite);
  GameObject* text = Node("Text", box, {0.0f, 0.0f});
  Stretch(text);
  text_looks::Rim(AddText(text, "", 45));
  return box;
}

}  // namespace

void RegisterSimpleMsgScreens() {
  engine::Templates::Register(GameMain::UISimpleMsgPath, [](engine::Transform* p) {
    return BuildLayer("UISimpleMsg", p, UISimpleMsg::kBoxTemplate);
  });
  engine::Templates::Register(GameMain::UISimpleMsgPlanesPath, [](engine::Transform* p) {
    return BuildLayer("UISimpleMsgPlanes", p, kMilestoneBox);
  });
  engine::Templates::Register(UISimpleMsg::kBoxTemplate, [](engine::Transform* p) {
    return Box(p, {360.0f, 96.0f}, sprite_keys::MsgBox);
  });
  engine::Templates::Register(kMilestoneBox, [](engine::Transform* p) {
    return Box(p, {200.0f, 96.0f}, sprite_keys::RankRow);
  });
}

}  // namespace content
