/*
 * Keeps the list of awake canvases and fits root canvases to the screen. Scale and camera are read
 * from the topmost canvas, so nested canvases share their root's values. DriveRoot combines the
 * scale factor and the camera pose into the root rectangle's size, position, rotation and scale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/PointerInput.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCamera.h"

namespace engine {
namespace {
std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}
}  // namespace

bool Canvas::IsRootCanvas() const {
  // The walk starts at the parent, so the canvas never counts itself.
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    // Overwritten at each canvas found on the way up, so the topmost one wins.
    if (auto* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

float Canvas::ScaleFactor() {
  Canvas* root = RootCanvas();
  // Only a scaler on the root counts; without an enabled one, a canvas unit is one pixel.
  auto* scaler = root->GetGameObject().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->Enabled()) return 1.0f;
  return scaler->ComputeScaleFactor(glm::vec2(Screen::Width(), Screen::Height()));
}

const Camera* Canvas::ProjectingCamera() {
  Canvas* root = RootCanvas();
  if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  return root->worldCamera.Get();
}

std::vector<Canvas*> Canvas::All() {
  auto& reg = Registry();
  // Entries whose canvas is gone are dropped first, so the result holds no null pointers.
  std::erase_if(reg, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> out;
  for (auto& c : reg) out.push_back(c.Get());
  return out;
}

void Canvas::Awake() {
  if (!dynamic_cast<RectTransform*>(&GetTransform())) {
    Log::Error("Canvas on '" + GetGameObject().Name() + "' needs a RectTransform; it lays nothing out");
  }
  Registry().emplace_back(this);
}

void Canvas::OnDestroy() {
  std::erase_if(Registry(), [this](const Ref<Canvas>& c) { return !c || c.Get() == this; });
}

UiRect Canvas::DriveRoot(RectTransform& rect) {
  glm::vec2 screen(Screen::Width(), Screen::Height());
  float scale = ScaleFactor();
  // Written as a negated comparison so that NaN is caught too; the division below needs a
  // positive, finite scale.
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
  glm::vec2 size = screen / scale;
  UiCanvasPose pose = UiCamera::CanvasPose(ProjectingCamera(), planeDistance, screen);
  // Both anchors sit at one point, so sizeDelta_ is the full size and not an offset from the
  // parent's size. A 1440x2560 screen at scale 2 gives 720x1280 units.
  rect.anchorMin_ = rect.anchorMax_ = glm::vec2(0.0f);
  rect.pivot_ = glm::vec2(0.5f);
  rect.sizeDelta_ = size;
  rect.anchored_ = glm::vec2(pose.position);
  // The setters are called only when the value differs, so an unchanged screen and camera leave
  // the transform untouched.
  if (rect.LocalPosition() != pose.position) rect.SetLocalPosition(pose.position);
  rect.lastLocal_ = rect.LocalPosition();
  if (rect.LocalRotation() != pose.rotation) rect.SetLocalRotation(pose.rotation);
  glm::vec3 s(scale * pose.worldUnitsPerPixel);
  if (rect.LocalScale() != s) rect.SetLocalScale(s);
  rect.NoteSize(size);
  // The pivot is the centre, so the rectangle's corner lies half the size below zero on both axes.
  return UiRect{-size * 0.5f, size};
}

float CanvasScaler::ComputeScaleFactor(glm::vec2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
      screenSize.y <= 0.0f) {
    return 1.0f;
  }
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(screenSize.x / referenceResolution.x);
  float logH = std::log2(screenSize.y / referenceResolution.y);
  // Blending logarithms makes opposite ratios cancel out: width at 2 times and height at 0.5 times
  // the reference with match 0.5 give 2^0 = 1, where a plain average would give 1.25.
  return std::exp2(logW + (logH - logW) * m);
}

}  // namespace engine
