#include "engine/ui/UiDrawList.h"

#include <algorithm>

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

  void Visit(Transform& t, const UiRect& parentRect, size_t layer, CanvasGroup::State group, RectTransform* clip,
             bool isRoot) {
    GameObject& go = t.GetGameObject();
    if (!go.ActiveInHierarchy()) return;
    if (!isRoot) {
      if (auto* canvas = go.GetComponent<Canvas>()) {
        if (!canvas->Enabled()) return;
        if (canvas->overrideSorting) layer = NewLayer(*canvas, layers[layer].camera);
      }
    }
    UiRect rect{};
    auto* rt = dynamic_cast<RectTransform*>(&t);
    if (rt) rect = isRoot ? rt->UpdateLayout() : rt->LayoutIn(parentRect);
    group = isRoot ? CanvasGroup::Resolve(go) : CanvasGroup::Apply(go, group);
    for (auto* g : go.GetComponents<Graphic>()) {
      if (g->Enabled() && rt) layers[layer].graphics.push_back(UiLayerEntry{g, group, clip});
    }
    if (rt) {
      if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->Enabled()) clip = rt;
    }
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
      item.image = dynamic_cast<const Image*>(g);
      item.text = dynamic_cast<const Text*>(g);
      item.rect = rt->GetRect();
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
