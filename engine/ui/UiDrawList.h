// What the UI looks like this frame, in drawing order: the canvas layers (root canvases
// and nested canvases that override sorting) from bottom to top, each with its visible
// graphics in hierarchy order (later siblings on top). The event system hit-tests the
// same list from the top down; the renderer draws UiDrawList::Build() once per frame.
//
// For the renderer: a layer without a camera is an overlay whose world units are screen
// pixels (origin bottom left); a layer with one is in world space, seen through it.
// Images: the sprite is image->ActiveSprite() (none: a plain colour quad); Simple and
// Filled draw image->FillPolygon() (unit-square points, a fan around the first) mapped
// onto `rect` and the sprite; Sliced keeps the sprite's pixel border unscaled.
// Texts: lay out `runs` in `rect` with text->font, fontSize, alignment, lineSpacing and
// wrap; an icon run draws RichText::FindIcon(name) one line high.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class Image;
class RectTransform;

struct UiLayerEntry {
  Graphic* graphic = nullptr;
  UiRect rect;  // the graphic's local rectangle, current for this walk
  CanvasGroup::State group;
  RectTransform* clip = nullptr;  // nearest RectMask2D above, if any
};

struct UiLayer {
  Canvas* canvas = nullptr;        // the root or overriding canvas that owns the layer
  const Camera* camera = nullptr;  // null for an overlay (world units are screen pixels)
  int sortingOrder = 0;
  bool receivesPointer = false;  // the owning canvas has an enabled GraphicRaycaster
  std::vector<UiLayerEntry> graphics;
};

class UiTraversal {
 public:
  // Lays out every canvas and returns its layers, bottom first: the plain walk.
  static std::vector<UiLayer> Layers();
  // The same layers, and the same layout done, from a walk kept until something it read
  // changes (engine/ui/UiWalkCache.h). Valid until the next call.
  static const std::vector<UiLayer>& Current();
  // Off, Current() is the plain walk every time: for tests that compare the two.
  static void SetCaching(bool on);
};

struct UiDrawItem {
  const Graphic* graphic = nullptr;
  const Image* image = nullptr;  // set for images: sprite, type and fill are read from it
  const Text* text = nullptr;    // set for texts: font, size, alignment are read from it
  UiRect rect;                   // local rectangle drawn (preserveAspect applied)
  glm::mat4 localToWorld{1.0f};
  std::array<glm::vec3, 4> corners{};  // world: lower-left, upper-left, upper-right, lower-right
  glm::vec4 color{1.0f};               // colour x transition tint, alpha x canvas-group alpha
  std::vector<TextRun> runs;           // texts: visible runs, alphas x canvas-group alpha
  bool clipped = false;
  std::array<glm::vec3, 4> clipCorners{};  // world corners of the clipping rectangle
};

struct UiDrawLayer {
  const Canvas* canvas = nullptr;
  const Camera* camera = nullptr;
  int sortingOrder = 0;
  std::vector<UiDrawItem> items;
};

class UiDrawList {
 public:
  static std::vector<UiDrawLayer> Build();
};

}  // namespace engine
