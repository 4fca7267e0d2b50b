// Canvases: the roots the UI is drawn and hit-tested in. A root canvas sizes its
// rectangle to the screen divided by its scale factor (from a CanvasScaler when it has
// one); a nested canvas with overrideSorting draws, and takes pointer hits, as its own
// layer at its own sorting order. A canvas layer takes pointer input only with an
// enabled GraphicRaycaster on the canvas that owns the layer.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/UiWalkCache.h"

namespace engine {

class Camera;
class RectTransform;

// The layer number UI objects live in.
inline constexpr int kUiLayer = 5;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public UiWalkedBehaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // screen-space camera mode; without one the canvas acts as an overlay
  float planeDistance = 100.0f;
  bool overrideSorting = false;  // nested canvases only
  int sortingOrder = 0;

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // Canvas units to screen pixels.
  float ScaleFactor();
  // The camera that projects this canvas, or null for an overlay.
  const Camera* ProjectingCamera();

  // Live canvases that have awoken, in creation order.
  static std::vector<Canvas*> All();

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class RectTransform;
  UiRect DriveRoot(RectTransform& rect);
};

// Scales a root canvas to the screen: with a reference resolution, the scale blends
// between fitting the width (match 0) and the height (match 1) in log space.
class CanvasScaler : public UiWalkedBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{720.0f, 1280.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // constant pixel size

  float ComputeScaleFactor(glm::vec2 screenSize) const;
};

// Lets the canvas layer it sits on receive pointer hits.
class GraphicRaycaster : public UiWalkedBehaviour {};

}  // namespace engine
