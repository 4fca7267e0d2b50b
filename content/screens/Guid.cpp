// The guide overlay: an arrow and a hand in the player's colour over a short hint; it
// takes no touches.
#include "content/SpriteKeys.h"
#include "content/screens/HallScreens.h"
#include "content/screens/HallWidgets.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/UIGuid.h"

namespace content {

engine::GameObject* BuildUIGuid(engine::Transform* parent) {
  using namespace hall;
  namespace sk = sprite_keys;
  engine::GameObject* root = Stretched("UIGuid", parent);
  auto* screen = root->AddComponent<UIGuid>();
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
  screen->canvasGroup = group;
  engine::Transform* r = &root->GetTransform();
  screen->images = {Picture("Arrow", r, sk::GuideArrow, {400, 160}, {0, 260}),
                    Picture("Hand", r, sk::GuideHand, {120, 140}, {0, -330})};
  engine::Image* back = Picture("HintBack", r, sk::TipBanner, {600, 96}, {0, -470});
  Label("Hint", &back->GetTransform(), "按住屏幕拖动 控制方向", 40, {560, 60});
  return root;
}

}  // namespace content
