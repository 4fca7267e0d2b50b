// Things the UI draws and hit-tests. A graphic sits on a RectTransform under a canvas;
// the renderer reads it through UiDrawList, the event system through its raycast.
// Image adds a sprite with simple, sliced or filled drawing.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/object/Component.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/UiWalkCache.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public UiWalkedBehaviour {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;
  // Multiplied into the colour by a selectable's colour-tint transition.
  glm::vec4 transitionTint{1.0f};

  RectTransform* GetRectTransform() const;
  // The nearest canvas above (or on) this object.
  Canvas* GetCanvas() const;
  // False for hit areas that draw nothing.
  virtual bool DrawsGeometry() const { return true; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  // Fill origins: horizontal fills start Left or Right, vertical ones Bottom or Top,
  // radial ones at the Bottom, Right, Top or Left edge's middle.
  static constexpr int kOriginLeft = 0, kOriginRight = 1;
  static constexpr int kOriginBottom = 0, kOriginTop = 1;
  static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;

  SpriteRef sprite;
  SpriteRef overrideSprite;  // shown instead of `sprite` while set (pressed-button sprite swap)
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const Sprite* ActiveSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  // The part of the unit square that is drawn: a fan around its first point.
  std::vector<glm::vec2> FillPolygon() const;
  static std::vector<glm::vec2> FillPolygon(FillMethod method, int origin, bool clockwise, float amount);
  // The rectangle the sprite is drawn in: `rect`, or its largest centred part with the
  // sprite's aspect when preserveAspect is on.
  UiRect DrawRect(const UiRect& rect) const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
