// A scroll view: dragging moves its content rectangle inside the viewport along the
// enabled axes. Clamped movement keeps the content covering the viewport (content
// smaller than the viewport stays at its start); with inertia the content keeps its
// release velocity and slows down.
#pragma once

#include <glm/vec2.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;    // velocity kept after one second
  UiEvent<glm::vec2> onValueChanged;  // the content's anchored position

  glm::vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool Dragging() const { return dragging_; }
  // Moves the content to `anchoredPosition`, limited as a drag would be.
  void SetContentAnchoredPosition(glm::vec2 anchoredPosition);

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* Viewport();
  bool LocalPoint(const PointerEventData& data, glm::vec2 screen, glm::vec2& local);
  // The content offset that keeps it over the viewport, for a wanted offset.
  glm::vec2 Clamp(glm::vec2 anchored);

  bool dragging_ = false;
  glm::vec2 pointerStart_{0.0f};
  glm::vec2 contentStart_{0.0f};
  glm::vec2 velocity_{0.0f};
  glm::vec2 prevPosition_{0.0f};
};

}  // namespace engine
