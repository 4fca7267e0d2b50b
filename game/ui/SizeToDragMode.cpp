/*
 * Switches each axis of a ScrollRect on or off by comparing this rectangle's size with the scroll
 * view's own. Awake takes the nearest ancestor ScrollRect when none is set, and later size changes
 * repeat the comparison.
 */
#include "game/ui/SizeToDragMode.h"

#include "engine/object/GameObject.h"
#include "game/core/XDebug.h"

namespace TarvoBasic::UI {

void SizeToDragMode::Awake() {
  if (scrollRect) return;
  for (engine::Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (auto* found = t->GetGameObject().GetComponent<engine::ScrollRect>()) {
      scrollRect = found;
      Apply();
      return;
    }
  }
}

void SizeToDragMode::OnRectTransformDimensionsChange() {
  if (!scrollRect) {
    XDebug::Log(" scrollRect is null", kLogChannel);
    return;
  }
  Apply();
}

void SizeToDragMode::Apply() {
  engine::ScrollRect* scroll = scrollRect.Get();
  auto* own = dynamic_cast<engine::RectTransform*>(&GetTransform());
  auto* view = dynamic_cast<engine::RectTransform*>(scroll ? &scroll->GetTransform() : nullptr);
  if (!own || !view) return;
  glm::vec2 size = own->GetRect().size;
  glm::vec2 viewSize = view->GetRect().size;
  // Strictly greater: content 400 wide in a 400 wide view stays fixed.
  scroll->horizontal = size.x > viewSize.x;
  scroll->vertical = size.y > viewSize.y;
}

}  // namespace TarvoBasic::UI
