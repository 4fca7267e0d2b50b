#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/object/CachedCast.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Walker {
  std::vector<UiLayer> layers;
  std::vector<size_t> order;  // creation sequence, the tie-break between equal sorting orders

  size_t NewLayer(Canvas& canvas, const Camera* camera) {
    UiLayer layer;
    layer.canvas = &canvas;
    layer.camera = camera;
    layer.sortingOrder = canvas.sortingOrder;
    auto* raycaster = canvas.GetGameObject().GetComponent<GraphicRaycaster>();
    layer.receivesPointer = raycaster && raycaster->Enabled();
    layers.push_back(std::move(layer));
    return layers.size() - 1;
  }

  void Visit(Transform& t, const UiRect& parentRect, size_t layer, CanvasGroup::State group,
             RectTransform* clip, bool isRoot) {
    GameObject& go = t.GetGameObject();
    if (!go.ActiveInHierarchy()) return;
    auto* rt = CachedCast<RectTransform>(&t);
    UiRect rect = rt ? (isRoot ? rt->UpdateLayout() : rt->LayoutIn(parentRect)) : UiRect{};
    if (isRoot) group = CanvasGroup::Resolve(go);
    // One pass over the components (the first is the transform); this walk runs every frame.
    const auto& components = go.Components();
    size_t firstGraphic = layers[layer].graphics.size();
    bool masks = false;
    for (size_t i = 1; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (c->IsDestroying()) continue;
      const auto [g, cg, canvas, mask] = CachedCasts<Graphic, CanvasGroup, Canvas, RectMask2D>(c);
      if (g) {
        if (g->Enabled() && rt) layers[layer].graphics.push_back(UiLayerEntry{g, rect, {}, clip});
      } else if (cg) {
        if (!isRoot) group = cg->Fold(group);
      } else if (canvas) {
        if (isRoot) continue;
        if (!canvas->Enabled()) {
          layers[layer].graphics.resize(firstGraphic);
          return;
        }
        if (canvas->overrideSorting) {
          // This object's graphics belong to the new layer.
          std::vector<UiLayerEntry> moved(layers[layer].graphics.begin() + static_cast<long>(firstGraphic),
                                          layers[layer].graphics.end());
          layers[layer].graphics.resize(firstGraphic);
          layer = NewLayer(*canvas, layers[layer].camera);
          firstGraphic = 0;
          layers[layer].graphics = std::move(moved);
        }
      } else if (mask) {
        masks = masks || mask->Enabled();
      }
    }
    for (size_t i = firstGraphic; i < layers[layer].graphics.size(); ++i)
      layers[layer].graphics[i].group = group;
    if (masks && rt) clip = rt;
    // Children may be re-ordered by callbacks elsewhere, never during this walk.
    for (Transform* child : t.Children()) Visit(*child, rect, layer, group, clip, false);
  }
};

}  // namespace

std::vector<UiLayer> UiTraversal::Layers() {
  RectTransform::LayoutScope scope;
  Walker w;
  for (Canvas* canvas : Canvas::All()) {
    if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    size_t layer = w.NewLayer(*canvas, canvas->ProjectingCamera());
    w.Visit(canvas->GetTransform(), UiRect{}, layer, CanvasGroup::State{}, nullptr, true);
  }
  // Camera canvases under overlays; then by sorting order; then in the order they were met.
  std::vector<size_t> idx(w.layers.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    const UiLayer& la = w.layers[a];
    const UiLayer& lb = w.layers[b];
    bool oa = la.camera == nullptr, ob = lb.camera == nullptr;
    if (oa != ob) return !oa;
    return la.sortingOrder < lb.sortingOrder;
  });
  std::vector<UiLayer> sorted;
  sorted.reserve(idx.size());
  for (size_t i : idx) sorted.push_back(std::move(w.layers[i]));
  return sorted;
}

std::vector<UiDrawLayer> UiDrawList::Build() {
  std::vector<UiDrawLayer> out;
  for (UiLayer& layer : UiTraversal::Layers()) {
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
      if (item.image) item.rect = item.image->DrawRect(item.rect);
      item.localToWorld = rt->LocalToWorldMatrix();
      auto at = [&](float x, float y) { return glm::vec3(item.localToWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
      glm::vec2 lo = item.rect.Min(), hi = item.rect.Max();
      item.corners = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
      item.color = g->color * g->transitionTint;
      item.color.w *= e.group.alpha;
      if (item.text) {
        item.runs = item.text->Runs();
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
