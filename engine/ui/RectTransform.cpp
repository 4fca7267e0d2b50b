/*
 * Turns anchors, pivot, size delta and anchored position into a local position and a rectangle.
 * Reads go through UpdateLayout, which settles the parents first; setters go through Edit, which
 * lays out before and after the change and then passes a new rectangle down to the children. Both
 * end in LayoutIn, where a position written from elsewhere is absorbed before a new one is
 * written. Size changes met on the way are queued and delivered when the outermost LayoutScope
 * closes.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCamera.h"
#include "engine/ui/UiWalkCache.h"

namespace engine {
namespace {
std::vector<Ref<RectTransform>> g_sizeChanged;
int g_layoutDepth = 0;

// The queue is moved aside before it is read, because a handler may change sizes and queue more;
// the loop runs until nothing is left.
void NotifySizeChanges() {
  while (!g_sizeChanged.empty()) {
    auto changed = std::move(g_sizeChanged);
    g_sizeChanged.clear();
    for (auto& ref : changed) {
      RectTransform* rect = ref.Get();
      if (!rect) continue;
      // Handlers are gathered as Refs before the first call, since a callback may add, remove or
      // destroy components of the list being walked.
      std::vector<Ref<Behaviour>> targets;
      for (auto& c : rect->GetGameObject().Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && dynamic_cast<IRectDimensionsChangeHandler*>(b)) targets.emplace_back(b);
      }
      for (auto& t : targets) {
        Behaviour* b = t.Get();
        if (b && b->HasAwoken() && b->IsActiveAndEnabled()) {
          dynamic_cast<IRectDimensionsChangeHandler*>(b)->OnRectTransformDimensionsChange();
        }
      }
    }
  }
}
}  // namespace

RectTransform::RectTransform() {
  ListenForChanges();
  UiWalkCache::NoteChange();
}

RectTransform::~RectTransform() { UiWalkCache::NoteChange(); }

void RectTransform::OnTransformChanged() { UiWalkCache::NoteMoved(*this); }

void RectTransform::OnHierarchyChanged() { UiWalkCache::NoteChange(); }

RectTransform::LayoutScope::LayoutScope() { ++g_layoutDepth; }

RectTransform::LayoutScope::~LayoutScope() {
  if (--g_layoutDepth == 0) NotifySizeChanges();
}

// The first size is recorded silently, as there is no earlier one to differ from. Only
// back-to-back repeats are dropped, so a queue of A, B, A tells A twice.
void RectTransform::NoteSize(glm::vec2 size) {
  if (sizeKnown_ && size == lastSize_) return;
  bool notify = sizeKnown_;
  lastSize_ = size;
  sizeKnown_ = true;
  if (notify && (g_sizeChanged.empty() || g_sizeChanged.back().Get() != this))
    g_sizeChanged.emplace_back(this);
}

// The pivot picks a point between the anchors: for a parent at x -100 and 200 wide, anchors 0 and
// 1 with pivot 0.25 give -100 + 200 * 0.25 = -50.
glm::vec2 RectTransform::ReferencePoint(const UiRect& parentRect) const {
  return parentRect.position + parentRect.size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

UiRect RectTransform::ParentRect() {
  if (auto* parent = dynamic_cast<RectTransform*>(Parent())) return parent->UpdateLayout();
  return UiRect{};
}

// A local position differing from the last one written here came from elsewhere, so the anchored
// position is recomputed to keep the object there.
void RectTransform::TakeExternalPosition(const UiRect& parentRect) {
  glm::vec3 local = LocalPosition();
  if (local != lastLocal_) {
    anchored_ = glm::vec2(local) - ReferencePoint(parentRect);
    lastLocal_ = local;
  }
}

// Absorbing the outside position must come first, or the write below would undo it. With a parent
// 200 wide, anchors 0 and 1, size delta -20 and pivot 0.5, the width is 180 and the rectangle
// starts at x -90.
UiRect RectTransform::LayoutIn(const UiRect& parentRect) {
  TakeExternalPosition(parentRect);
  glm::vec3 local = LocalPosition();
  glm::vec3 want(ReferencePoint(parentRect) + anchored_, local.z);
  if (want != local) SetLocalPosition(want);
  lastLocal_ = want;
  glm::vec2 size = parentRect.size * (anchorMax_ - anchorMin_) + sizeDelta_;
  NoteSize(size);
  return UiRect{-pivot_ * size, size};
}

UiRect RectTransform::UpdateLayout() {
  // A kept walk that still holds answers without the climb; otherwise ParentRect recurses upward
  // until a root canvas or a parent that is no rectangle.
  if (UiRect rect; UiWalkCache::LaidOut(*this, rect)) return rect;
  LayoutScope scope;
  if (Canvas* canvas = GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
    return canvas->DriveRoot(*this);
  return LayoutIn(ParentRect());
}

// Children follow at once when the rectangle changes, so plain transform reads stay current.
void RectTransform::RelayoutChildren(const UiRect& rect) {
  for (Transform* child : Children()) {
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->RelayoutChildren(rt->LayoutIn(rect));
  }
}

template <class F>
void RectTransform::Edit(F&& change) {
  LayoutScope scope;
  UiRect parentRect = ParentRect();
  UiRect before = LayoutIn(parentRect);  // takes in a local position set directly
  change(parentRect);
  UiRect after = LayoutIn(parentRect);
  // A pure move leaves the local rectangle equal, and children are placed relative to it, so they
  // need no new layout.
  if (after.position != before.position || after.size != before.size) RelayoutChildren(after);
  UiWalkCache::NoteChange();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
  Edit([&](const UiRect&) { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
  Edit([&](const UiRect&) { anchorMax_ = v; });
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  Edit([&](const UiRect&) {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(glm::vec2 v) {
  Edit([&](const UiRect&) { pivot_ = v; });
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
  Edit([&](const UiRect&) { sizeDelta_ = v; });
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  Edit([&](const UiRect&) { anchored_ = v; });
}

void RectTransform::SetAnchoredPosition3D(glm::vec3 v) {
  Edit([&](const UiRect&) {
    anchored_ = glm::vec2(v);
    glm::vec3 local = LocalPosition();
    if (local.z != v.z) {
      local.z = v.z;
      SetLocalPosition(local);
      // Without this, the next LayoutIn would take the depth write for an outside move and
      // overwrite the new anchored position with the old one.
      lastLocal_ = local;
    }
  });
}

// Moves the lower-left corner and keeps the upper-right. From anchored 0, size delta 100 and pivot
// 0.5, changing the offset from -50 to -30 gives size delta 80 and anchored 10, so the other
// corner stays at 10 + 40 = 50.
void RectTransform::SetOffsetMin(glm::vec2 v) {
  Edit([&](const UiRect&) {
    glm::vec2 offset = v - (anchored_ - sizeDelta_ * pivot_);
    sizeDelta_ -= offset;
    anchored_ += offset * (glm::vec2(1.0f) - pivot_);
  });
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  Edit([&](const UiRect&) {
    glm::vec2 offset = v - (anchored_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_));
    sizeDelta_ += offset;
    anchored_ += offset * pivot_;
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Edit([&](const UiRect& parentRect) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    // Inverts the size formula of LayoutIn: 150 wanted in a parent 200 wide with anchors 0 and 1
    // stores -50. A later parent resize changes the size again.
    sizeDelta_[i] = size - parentRect.size[i] * (anchorMax_[i] - anchorMin_[i]);
  });
}

glm::vec2 RectTransform::AnchoredPosition() {
  UpdateLayout();
  return anchored_;
}

glm::vec3 RectTransform::AnchoredPosition3D() {
  UpdateLayout();
  return glm::vec3(anchored_, LocalPosition().z);
}

glm::vec2 RectTransform::OffsetMin() { return AnchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::OffsetMax() { return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

UiRect RectTransform::GetRect() { return UpdateLayout(); }

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() {
  UiRect r = UpdateLayout();
  const glm::mat4& m = LocalToWorldMatrix();
  auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  glm::vec2 lo = r.Min(), hi = r.Max();
  return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

// ---- RectTransformUtility ----

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect, glm::vec2 screenPoint,
                                                              const Camera* camera, glm::vec2& localPoint) {
  rect.UpdateLayout();
  return ScreenPointToLocalPoint(rect.LocalToWorldMatrix(), screenPoint, camera, localPoint);
}

bool RectTransformUtility::ScreenPointToLocalPoint(const glm::mat4& m, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint) {
  // The qualifier reaches the free function; unqualified, the class's own overload taking a
  // RectTransform would hide it.
  return engine::ScreenPointToLocalPointInRectangle(m, screenPoint, camera, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect, glm::vec2 screenPoint,
                                                        const Camera* camera) {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
         rect.GetRect().Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, glm::vec3 world) {
  return UiCamera::WorldToScreen(camera, world);
}

}  // namespace engine
