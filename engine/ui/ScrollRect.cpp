/*
 * Moves a content rectangle by dragging and by the velocity left after release. Both routes end in
 * SetContentAnchoredPosition, which pins disabled axes, applies Clamp and reports actual moves.
 * OnBeginDrag records the starting pointer and content positions that OnDrag measures from.
 * LateUpdate samples velocity from the content's movement during a drag and spends it afterwards.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::Viewport() {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(&GetTransform());
}

bool ScrollRect::LocalPoint(const PointerEventData& data, glm::vec2 screen, glm::vec2& local) {
  RectTransform* v = Viewport();
  return v &&
         RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, screen, data.PressEventCamera(), local);
}

glm::vec2 ScrollRect::Clamp(glm::vec2 anchored) {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v || movementType == MovementType::Unrestricted) return anchored;
  // The content's rectangle in viewport space, were it at `anchored`.
  glm::vec2 current = c->AnchoredPosition();
  UiRect view = v->GetRect();
  auto corners = c->GetWorldCorners();
  glm::vec3 lo = v->InverseTransformPoint(corners[0]);
  glm::vec3 hi = v->InverseTransformPoint(corners[2]);
  // Opposite corners are sorted per axis, since a mirrored or rotated content can swap them. The
  // wanted move is then added to where the content is now.
  glm::vec2 cmin = glm::min(glm::vec2(lo), glm::vec2(hi)) + (anchored - current);
  glm::vec2 cmax = glm::max(glm::vec2(lo), glm::vec2(hi)) + (anchored - current);
  glm::vec2 out = anchored;
  for (int i = 0; i < 2; ++i) {
    float vmin = view.Min()[i], vmax = view.Max()[i];
    float size = cmax[i] - cmin[i];
    float shift = 0.0f;
    if (size <= vmax - vmin) {
      // Too small to scroll: rests at the start (left, or top).
      shift = i == 0 ? vmin - cmin[i] : vmax - cmax[i];
    } else if (cmin[i] > vmin) {
      // A gap on the low side is closed: with the viewport starting at -50 and the content at -30,
      // the shift is -20.
      shift = vmin - cmin[i];
    } else if (cmax[i] < vmax) {
      shift = vmax - cmax[i];
    }
    out[i] += shift;
  }
  return out;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 anchoredPosition) {
  RectTransform* c = content.Get();
  if (!c) return;
  glm::vec2 current = c->AnchoredPosition();
  if (!horizontal) anchoredPosition.x = current.x;
  if (!vertical) anchoredPosition.y = current.y;
  glm::vec2 next = Clamp(anchoredPosition);
  // Pinned again because Clamp can shift a disabled axis too, for instance to rest small content
  // at its start.
  if (!horizontal) next.x = current.x;
  if (!vertical) next.y = current.y;
  if (next != current) {
    c->SetAnchoredPosition(next);
    onValueChanged.Invoke(next);
  }
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* c = content.Get();
  if (!c || !IsActiveAndEnabled()) return;
  // From where the finger went down, so the content keeps under it past the drag threshold.
  if (!LocalPoint(data, data.pressPosition, pointerStart_)) return;
  contentStart_ = c->AnchoredPosition();
  prevPosition_ = contentStart_;
  velocity_ = glm::vec2(0.0f);
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* c = content.Get();
  glm::vec2 local;
  if (!dragging_ || !c || !LocalPoint(data, data.position, local)) return;
  // Viewport units to the content's parent units (they differ when scaled in between).
  glm::vec2 delta = local - pointerStart_;
  if (Transform* parent = c->Parent(); parent && Viewport() != parent) {
    glm::vec3 world = Viewport()->TransformVector(glm::vec3(delta, 0.0f));
    // InverseTransformPoint expects a point, so the world offset is added to the parent's
    // position; the result relative to the parent's origin is the offset in its units.
    delta = glm::vec2(parent->InverseTransformPoint(parent->Position() + world));
  }
  // Measured from the drag's start instead of summed per event, so after a pull past the limit the
  // content moves again only once the pointer returns to where the limit was met.
  SetContentAnchoredPosition(contentStart_ + delta);
}

void ScrollRect::OnEndDrag(PointerEventData& /*data*/) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = Time::UnscaledDeltaTime();
  glm::vec2 pos = c->AnchoredPosition();
  if (dragging_) {
    if (inertia && dt > 0.0f) {
      glm::vec2 v = (pos - prevPosition_) / dt;
      // Blends towards the latest speed to smooth uneven pointer movement: a 0.02 s frame takes 20
      // percent of the new value, and one of 0.1 s or longer takes all of it.
      velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10.0f);
    }
  } else if (inertia && glm::length(velocity_) > 1.0f && dt > 0.0f) {
    // Raising the rate to the frame time makes the slowdown independent of frame rate. With 0.135,
    // half a second keeps about 0.37 of the speed. At 1 unit per second or less the last branch
    // stops the content.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    glm::vec2 before = pos;
    SetContentAnchoredPosition(pos + velocity_ * dt);
    glm::vec2 after = c->AnchoredPosition();
    // A clamp stops the motion along that axis.
    for (int i = 0; i < 2; ++i) {
      // Compares the distance moved with the distance asked for; the tolerance absorbs rounding. A
      // disabled axis does not move, so it loses its velocity here as well.
      if (std::abs((after - before)[i] - velocity_[i] * dt) > 1e-3f) velocity_[i] = 0.0f;
    }
  } else {
    velocity_ = glm::vec2(0.0f);
  }
  // Taken after any inertia step, so the next drag sample covers only movement since this frame.
  prevPosition_ = c->AnchoredPosition();
}

void ScrollRect::OnDisable() {
  // A drag cut off by disabling does not resume on enabling; OnDrag ignores events until a new
  // OnBeginDrag.
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
}

}  // namespace engine
