/*
 * Builds the panel's object, hands it the game shell's configuration, and registers that builder
 * under the panel class's own key.
 */
#include "content/templates/UIWGUI.h"

#include "engine/assets/Templates.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/UIWGUI.h"
#include "game/shell/GameMain.h"

namespace content {

engine::GameObject* BuildUIWGUI(engine::Transform* parent) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("UIWG", parent);
  go->SetLayer(engine::kUiLayer);
  // The cast holds because CreateWith was asked for a RectTransform as this object's transform.
  auto* rect = static_cast<engine::RectTransform*>(&go->GetTransform());
  // Anchors at 0 and 1 on both axes tie the corners to the parent's.
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  auto* panel = go->AddComponent<UIWGUI>();
  if (GameMain* game = GameMain::Ins()) {
    panel->mainConfig = game->mainCfg;
    panel->shipAIConfig = game->SkiffAICfg;
    panel->skiffConfig = game->SkiffCfg;
    panel->userConfig = game->UserCfg;
    panel->skillConfig = game->shopSkillCfg;
    panel->mapConfig = game->mapConfig;
  }
  panel->guiskin.fontScale = 1.0f;
  return go;
}

void RegisterUIWGUITemplate() { engine::Templates::Register(UIWGUI::Path, BuildUIWGUI); }

}  // namespace content
