/*
 * Flattens the current UI walk into draw items that carry world corners, final colours and clip
 * corners. Layers and graphics keep the walk's order, and a layer stays in the list even when none
 * of its graphics draws geometry.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/object/CachedCast.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<UiDrawLayer> UiDrawList::Build() {
  std::vector<UiDrawLayer> out;
  for (const UiLayer& layer : UiTraversal::Current()) {
    UiDrawLayer dl;
    dl.canvas = layer.canvas;
    dl.camera = layer.camera;
    dl.sortingOrder = layer.sortingOrder;
    for (const UiLayerEntry& e : layer.graphics) {
      Graphic* g = e.graphic;
      if (!g->DrawsGeometry()) continue;
      RectTransform* rt = g->GetRectTransform();
      UiDrawItem item;
      item.graphic = g;
      item.image = CachedCast<Image>(g);
      item.text = CachedCast<Text>(g);
      item.rect = e.rect;
      // Done before the corners are computed, so they match the area drawn rather than the
      // laid-out rectangle.
      if (item.image) item.rect = item.image->DrawRect(item.rect);
      item.localToWorld = rt->LocalToWorldMatrix();
      auto at = [&](float x, float y) { return glm::vec3(item.localToWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
      glm::vec2 lo = item.rect.Min(), hi = item.rect.Max();
      item.corners = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
      item.color = g->color * g->transitionTint;
      item.color.w *= e.group.alpha;
      if (item.text) {
        item.runs = item.text->Runs();
        // Runs carry their own colours, so the group's fade has to be applied to them as well as
        // to the item's colour.
        for (auto& run : item.runs) run.color.w *= e.group.alpha;
      }
      if (e.clip) {
        item.clipped = true;
        item.clipCorners = e.clip->GetWorldCorners();
      }
      dl.items.push_back(std::move(item));
    }
    out.push_back(std::move(dl));
  }
  return out;
}

}  // namespace engine
