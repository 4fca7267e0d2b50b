// The UI walk (UiDrawList.h) and the copy of it kept between pointer events (UiWalkCache.h).
#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <tuple>

#include "engine/object/CachedCast.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiWalkCache.h"

namespace engine {
namespace {

// What a walk read besides the counted changes, for the cache to check before it is reused.
struct WalkRecord {
  struct Laid {
    RectTransform* rect;
    UiRect parentRect;
    UiRect laidOut;
    bool root;
  };
  std::vector<Laid> rects;  // every rectangle laid out
  std::vector<Canvas*> canvases;
  std::vector<CanvasGroup*> groups;
  // Met what nothing counts: a transform that is no rectangle (its sibling order and parent
  // go unheard) or a root canvas with a parent (whose groups reach it).
  bool unwatched = false;
};

struct Walker {
  std::vector<UiLayer> layers;
  WalkRecord* record = nullptr;

  size_t NewLayer(Canvas& canvas, const Camera* camera) {
    UiLayer layer;
    layer.canvas = &canvas;
    layer.camera = camera;
    layer.sortingOrder = canvas.sortingOrder;
    auto* raycaster = canvas.GetGameObject().GetComponent<GraphicRaycaster>();
    layer.receivesPointer = raycaster && raycaster->Enabled();
    layers.push_back(std::move(layer));
    if (record) record->canvases.push_back(&canvas);
    return layers.size() - 1;
  }

  void Visit(Transform& t, const UiRect& parentRect, size_t layer, CanvasGroup::State group,
             RectTransform* clip, bool isRoot) {
    GameObject& go = t.GetGameObject();
    if (!go.ActiveInHierarchy()) return;
    auto* rt = CachedCast<RectTransform>(&t);
    UiRect rect = rt ? (isRoot ? rt->UpdateLayout() : rt->LayoutIn(parentRect)) : UiRect{};
    if (record) {
      if (rt) {
        record->rects.push_back({rt, parentRect, rect, isRoot});
      } else {
        record->unwatched = true;
      }
      if (isRoot && t.Parent()) record->unwatched = true;
    }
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
        if (record) record->groups.push_back(cg);
        if (!isRoot) group = cg->Fold(group);
      } else if (canvas) {
        if (isRoot) continue;
        if (record) record->canvases.push_back(canvas);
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

// The walk; the caller holds the layout scope.
std::vector<UiLayer> Walk(WalkRecord* record) {
  Walker w;
  w.record = record;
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

// The public fields a walk read, as it read them: an object and a reading of its fields.
template <class T, auto Read>
class Seen {
 public:
  explicit Seen(T* object) : object_(object), values_(Read(object)) {}
  bool Same() const { return Read(object_) == values_; }

 private:
  T* object_;
  decltype(Read(static_cast<T*>(nullptr))) values_;
};

auto CanvasFields(const Canvas* c) {
  return std::tuple(c->renderMode, c->worldCamera.Get(), c->planeDistance, c->overrideSorting,
                    c->sortingOrder);
}
auto ScalerFields(const CanvasScaler* s) {
  return std::tuple(s->uiScaleMode, s->referenceResolution, s->matchWidthOrHeight, s->scaleFactor);
}
auto GroupFields(const CanvasGroup* g) {
  return std::tuple(g->alpha, g->interactable, g->blocksRaycasts, g->ignoreParentGroups);
}
// What a canvas camera's projection of its canvas reads.
auto CameraFields(const Camera* c) {
  return std::tuple(c->GetTransform().Position(), c->GetTransform().Rotation(), c->orthographic,
                    c->fieldOfView, c->orthographicSize, c->nearClipPlane, c->farClipPlane, c->viewportRect);
}
using CanvasSeen = Seen<Canvas, CanvasFields>;
using ScalerSeen = Seen<CanvasScaler, ScalerFields>;
using GroupSeen = Seen<CanvasGroup, GroupFields>;
using CameraSeen = Seen<const Camera, CameraFields>;

template <class T>
bool AllSame(const std::vector<T>& seen) {
  return std::all_of(seen.begin(), seen.end(), [](const T& s) { return s.Same(); });
}

class Cache {
 public:
  bool caching = true;

  const std::vector<UiLayer>& Current() {
    if (!caching) {
      RectTransform::LayoutScope scope;
      layers_ = Walk(nullptr);
      return layers_;
    }
    if (Stale()) {
      Rebuild();
    } else {
      Relayout();
    }
    return layers_;
  }

  void NoteMoved(RectTransform& rect) {
    if (rect.walkStamp.build != build_) return;
    rect.walkStamp.moved = true;
    moved_.push_back(&rect);
  }

  // What `rect`'s UpdateLayout() gives when the kept walk laid it out and still holds: the
  // climb to the root would lay out again only the rectangles above it moved since.
  bool LaidOut(RectTransform& rect, UiRect& out) {
    if (!caching || rebuilding_ || rect.walkStamp.build != build_ || Stale()) return false;
    RectTransform* moved[16];
    size_t count = 0;
    for (Transform* t = rect.Parent(); t; t = t->Parent()) {
      auto* r = CachedCast<RectTransform>(t);
      if (!r || r->walkStamp.build != build_) return false;
      if (r->walkStamp.moved) {
        if (r->walkStamp.root || count == std::size(moved)) return false;
        moved[count++] = r;
      }
      if (r->walkStamp.root) break;
    }
    RectTransform::LayoutScope scope;
    while (count > 0) {
      RectTransform* r = moved[--count];
      r->LayoutIn(r->walkStamp.parentRect);
    }
    if (!rect.walkStamp.root) {
      out = rect.LayoutIn(rect.walkStamp.parentRect);
    } else if (!rect.walkStamp.moved) {
      out = rect.walkStamp.rect;
    } else {
      return false;
    }
    return true;
  }

 private:
  // The pointers checked are alive while the version holds: each of their types counts its
  // own end, and a canvas camera is reached only through its canvas's Ref, checked first.
  bool Stale() const {
    // The screen's size (Screen) is the cameras'.
    return record_.unwatched || version_ != UiWalkCache::Version() || screen_ != Camera::ScreenSize() ||
           !AllSame(canvases_) || !AllSame(scalers_) || !AllSame(groups_) || !AllSame(cameras_);
  }

  void Rebuild() {
    // Taken first: a change made while walking (by a size-change handler) calls for another walk.
    version_ = UiWalkCache::Version();
    screen_ = Camera::ScreenSize();
    RectTransform::LayoutScope scope;
    record_ = WalkRecord{};
    rebuilding_ = true;
    layers_ = Walk(&record_);
    rebuilding_ = false;
    ++build_;
    moved_.clear();
    for (const WalkRecord::Laid& l : record_.rects) {
      l.rect->walkStamp = {build_, l.parentRect, l.laidOut, l.root, false};
      // Clean, so that the next write of its pose is heard (a dirty transform tells nobody).
      l.rect->LocalToWorldMatrix();
    }
    canvases_.clear();
    scalers_.clear();
    cameras_.clear();
    for (Canvas* c : record_.canvases) {
      canvases_.emplace_back(c);
      if (!c->IsRootCanvas()) continue;
      if (auto* scaler = c->GetGameObject().GetComponent<CanvasScaler>()) scalers_.emplace_back(scaler);
      if (const Camera* camera = c->worldCamera.Get()) cameras_.emplace_back(camera);
    }
    groups_.clear();
    for (CanvasGroup* g : record_.groups) groups_.emplace_back(g);
  }

  // Lays out again what was moved since: the rest of the walk's layout would change nothing.
  void Relayout() {
    if (moved_.empty()) return;
    RectTransform::LayoutScope scope;
    std::vector<RectTransform*> moved;
    moved.swap(moved_);
    for (RectTransform* rect : moved) {
      if (rect->walkStamp.build != build_ || !rect->walkStamp.moved) continue;  // met twice
      if (rect->walkStamp.root) {
        rect->walkStamp.rect = rect->UpdateLayout();  // while still marked: the root lays itself out
      } else {
        rect->LayoutIn(rect->walkStamp.parentRect);
      }
      rect->walkStamp.moved = false;
      rect->LocalToWorldMatrix();
    }
  }

  std::vector<UiLayer> layers_;
  WalkRecord record_;
  uint64_t version_ = 0;
  uint64_t build_ = 0;
  bool rebuilding_ = false;
  glm::ivec2 screen_{0};
  std::vector<CanvasSeen> canvases_;
  std::vector<ScalerSeen> scalers_;
  std::vector<GroupSeen> groups_;
  std::vector<CameraSeen> cameras_;
  std::vector<RectTransform*> moved_;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::vector<UiLayer> UiTraversal::Layers() {
  RectTransform::LayoutScope scope;
  return Walk(nullptr);
}

const std::vector<UiLayer>& UiTraversal::Current() { return TheCache().Current(); }

void UiTraversal::SetCaching(bool on) { TheCache().caching = on; }

void UiWalkCache::NoteMoved(RectTransform& rect) { TheCache().NoteMoved(rect); }

bool UiWalkCache::LaidOut(RectTransform& rect, UiRect& out) { return TheCache().LaidOut(rect, out); }

}  // namespace engine
