// A transform that lays its object out as a rectangle inside its parent's rectangle:
// anchors (fractions of the parent), pivot, size delta and anchored position. The
// anchored position is the truth; the local position follows it whenever the parent's
// rectangle changes, and a local position set directly (or kept by re-parenting) is
// taken back into the anchored position. Root canvases drive their own rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;

// Behaviours told, after the layout step that changed it, that their rectangle's size changed.
struct IRectDimensionsChangeHandler {
  virtual ~IRectDimensionsChangeHandler() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  RectTransform();
  ~RectTransform() override;

  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  // Keeps the anchored position, so the rectangle moves around its new pivot.
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);

  glm::vec2 AnchoredPosition();
  void SetAnchoredPosition(glm::vec2 v);
  glm::vec3 AnchoredPosition3D();
  void SetAnchoredPosition3D(glm::vec3 v);

  // Corners relative to the anchors: lower-left and upper-right.
  glm::vec2 OffsetMin();
  glm::vec2 OffsetMax();
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);

  // The rectangle in local space (the pivot at the origin).
  UiRect GetRect();
  // Sets the size along one axis as seen in the rectangle, whatever the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // World corners: lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec3, 4> GetWorldCorners();

  // Brings the local position (and a root canvas's pose) up to date with the parent's
  // rectangle, and everything above it; returns this rectangle.
  UiRect UpdateLayout();
  // The same when the parent's rectangle is already current (a top-down layout walk).
  UiRect LayoutIn(const UiRect& parentRect);

 protected:
  void OnTransformChanged() override;
  void OnHierarchyChanged() override;

 private:
  friend class Canvas;
  UiRect ParentRect();
  void TakeExternalPosition(const UiRect& parentRect);
  void RelayoutChildren(const UiRect& rect);
  void NoteSize(glm::vec2 size);
  // Applies `change(parentRect)` and lays this rectangle and, when it changed, its children out again.
  template <class F>
  void Edit(F&& change);

 public:
  // Holds size-change notifications until the outermost layout step ends.
  struct LayoutScope {
    LayoutScope();
    ~LayoutScope();
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;
  };
  glm::vec2 ReferencePoint(const UiRect& parentRect) const;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec2 anchored_{0.0f};
  glm::vec3 lastLocal_{0.0f};  // the local position this rectangle last wrote
  glm::vec2 lastSize_{0.0f};
  bool sizeKnown_ = false;

 public:
  // Kept by the cached UI walk (UiWalkCache.h): the walk that last laid this rectangle out,
  // the parent rectangle it was laid out in (none for a root canvas, which lays itself out),
  // and whether it was moved since.
  struct WalkStamp {
    uint64_t build = 0;
    UiRect parentRect;
    UiRect rect;  // what it came to
    bool root = false;
    bool moved = false;  // its pose was written since
  };
  WalkStamp walkStamp;
};

// Conversions between screen points and rectangles. A null camera means a
// screen-space overlay canvas, whose world units are screen pixels.
class Camera;
class RectTransformUtility {
 public:
  // Local point of `rect` under the screen point; false when the point's ray misses its plane.
  static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, glm::vec2 screenPoint,
                                                 const Camera* camera, glm::vec2& localPoint);
  static bool RectangleContainsScreenPoint(RectTransform& rect, glm::vec2 screenPoint, const Camera* camera);
  static glm::vec2 WorldToScreenPoint(const Camera* camera, glm::vec3 world);
  // The same for a rectangle plane given by its (current) local-to-world matrix.
  static bool ScreenPointToLocalPoint(const glm::mat4& localToWorld, glm::vec2 screenPoint,
                                      const Camera* camera, glm::vec2& localPoint);
};

}  // namespace engine
