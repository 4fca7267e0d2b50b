/*
 * Turns an image's settings into drawing geometry along two independent paths. FillPolygon answers
 * which part of the 0..1 unit square is covered, while DrawRect answers which rectangle the sprite
 * occupies inside the one it is handed. Both compute from the current fields on each call and
 * cache nothing, so a changed field shows in the next result.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(); }

void Image::SetFillAmount(float amount) {
  // NaN is tested first because std::clamp would pass it through unchanged.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  const Sprite* s = ActiveSprite();
  RectTransform* rect = GetRectTransform();
  if (!s || !rect) return;
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(s->size.x));
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(s->size.y));
}

std::vector<glm::vec2> Image::FillPolygon() const {
  if (type != ImageType::Filled) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return FillPolygon(fillMethod, fillOrigin, fillClockwise, fillAmount_);
}

std::vector<glm::vec2> Image::FillPolygon(FillMethod method, int origin, bool clockwise, float amount) {
  amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return {};
  auto box = [](float x0, float y0, float x1, float y1) {
    return std::vector<glm::vec2>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  };
  switch (method) {
    case FillMethod::Horizontal:
      // The right origin keeps the far edge fixed: an amount of 0.25 covers x from 0.75 to 1.
      // Other origin values fill from the left.
      return origin == kOriginRight ? box(1.0f - amount, 0, 1, 1) : box(0, 0, amount, 1);
    case FillMethod::Vertical:
      return origin == kOriginTop ? box(0, 1.0f - amount, 1, 1) : box(0, 0, 1, amount);
    case FillMethod::Radial360:
      break;
  }
  // A full turn would start and end the fan on the same edge point, so the plain square is
  // returned instead.
  if (amount >= 1.0f) return box(0, 0, 1, 1);
  static constexpr float kStartAngle[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  float start = kStartAngle[std::clamp(origin, 0, 3)];
  float dir = clockwise ? -1.0f : 1.0f;
  float sweep = 360.0f * amount;
  auto edgePoint = [](float degrees) {
    glm::vec2 d(std::cos(degrees * math::kDeg2Rad), std::sin(degrees * math::kDeg2Rad));
    // Scales the direction until its larger component is 0.5, which puts the point on the square's
    // border. At 45 degrees both components are about 0.707, k is about 0.707, and the result is
    // the corner (1, 1).
    float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * k;
  };
  std::vector<float> corners;
  for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
    // The corner's angle measured from the start in the fill direction. Clockwise from the bottom,
    // the corner at 225 gives -315, wrapped to 45, so a quarter fill (sweep 90) includes it.
    float rel = math::Repeat((c - start) * dir, 360.0f);
    if (rel > 0.0f && rel < sweep) corners.push_back(rel);
  }
  // The loop visits corners by absolute angle, but the fan's outline must follow the sweep.
  std::sort(corners.begin(), corners.end());
  std::vector<glm::vec2> fan{glm::vec2(0.5f), edgePoint(start)};
  for (float rel : corners) fan.push_back(edgePoint(start + dir * rel));
  fan.push_back(edgePoint(start + dir * sweep));
  return fan;
}

UiRect Image::DrawRect(const UiRect& rect) const {
  const Sprite* s = ActiveSprite();
  if (!preserveAspect || !s || s->size.x <= 0 || s->size.y <= 0 || rect.size.y <= 0.0f) return rect;
  float spriteAspect = static_cast<float>(s->size.x) / static_cast<float>(s->size.y);
  float rectAspect = rect.size.x / rect.size.y;
  glm::vec2 size = rect.size;
  if (spriteAspect > rectAspect) {
    size.y = size.x / spriteAspect;
  } else {
    size.x = size.y * spriteAspect;
  }
  // Kept centred on the pivot's side, as the rectangle grows from its pivot.
  glm::vec2 pivot = -rect.position / glm::max(rect.size, glm::vec2(1e-6f));
  // The space left over is shared out by the pivot. A 2:1 sprite in a 100x100 rectangle at (-50,
  // -50) becomes 100x50, and with pivot 0.5 its y starts at -25.
  glm::vec2 pos = rect.position + (rect.size - size) * pivot;
  return UiRect{pos, size};
}

}  // namespace engine
