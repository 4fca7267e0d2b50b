// "Game/UI/UIMap" and its card "Game/UI/UIMapItem", which adds the best record.
#include "content/SpriteKeys.h"
#include "content/screens/SkinScreen.h"
#include "engine/assets/Templates.h"
#include "game/screens/UIMap.h"

namespace content {

namespace {

using engine::GameObject;
using namespace screen_kit;

GameObject* BuildMapCard(engine::Transform* parent) {
  GameObject* card = Node("UIMapItem", nullptr, {300.0f, 440.0f});
  // Node wants a GameObject as parent but a template builder is handed a Transform, so the card
  // starts detached and is attached here; with a null parent it stays detached.
  if (parent) card->GetTransform().SetParent(parent, false);
  auto* item = card->AddComponent<UISFMapItem>();
  BuildCardBody(card, item, 90.0f, -150.0f);
  GameObject* record = Node("Record", card, {280.0f, 48.0f}, {0.0f, -50.0f});
  item->recordTex =
      AddText(record, "最佳纪录 ：0", 28, engine::TextAnchor::MiddleCenter, {0.15f, 0.2f, 0.35f, 1.0f});
  return card;
}

// Handed to SelectFrame as a function, so the frame gets UIMap as its screen class.
UISelectScreen* MakeMap(GameObject* root) { return root->AddComponent<UIMap>(); }

}  // namespace

void RegisterMapScreen() {
  // The lambda fits SelectFrame's four arguments to a builder that takes only the parent.
  engine::Templates::Register(
      "Game/UI/UIMap", [](engine::Transform* p) { return SelectFrame("UIMap", "选择地图", p, MakeMap); });
  engine::Templates::Register(UIMap::kItemPath, BuildMapCard);
}

}  // namespace content
