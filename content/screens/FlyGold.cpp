// The coin fly-in effect and its coin. The effect sits on its own canvas layer above the
// screens; a coin is a small picture that the effect scales up by its scale factor.
#include "game/screens/FlyGold.h"

#include "content/SpriteKeys.h"
#include "content/screens/HallScreens.h"
#include "content/screens/HallWidgets.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

namespace content {
namespace {
constexpr int kEffectSortingOrder = 550;  // over the window layer, under the guide
}

engine::GameObject* BuildFlyGold(engine::Transform* parent) {
  engine::GameObject* root = hall::Stretched("FlyGold", parent);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kEffectSortingOrder;
  auto* fly = root->AddComponent<FlyGold>();
  fly->range = {-160.0f, 160.0f, -110.0f, 110.0f};
  fly->time = 0.35f;
  fly->posAc = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  fly->offsetAc = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
  fly->time1 = 0.5f;
  fly->posAc1 = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  // The flight bows upwards by a fifth of its length at mid-way.
  fly->offsetAc1 = engine::AnimationCurve(
      {{0.0f, 0.0f, 0.8f, 0.8f}, {0.5f, 0.2f, 0.0f, 0.0f}, {1.0f, 0.0f, -0.8f, -0.8f}});
  return root;
}

engine::GameObject* BuildGoldCoin(engine::Transform* parent) {
  engine::Image* coin = hall::Picture("Gold", parent, sprite_keys::Coin, {8.0f, 8.0f});
  return &coin->GetGameObject();
}

}  // namespace content
