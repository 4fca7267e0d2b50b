// The on-screen joystick: turns a drag into a direction (degrees clockwise from
// screen-up, [0, 360)), a deflection along both screen axes (-1 ... 1) and begin / end
// notifications, reported through the callbacks. Fixed, it listens to the pointer
// events of its own object; floating (isMove), to those of its parent panel, and the
// base jumps to where the finger went down and goes back to its rest place on release.
//
// Layout: this object's rectangle is the base (half its width is the knob's travel); the
// finger tracker and the knob are rectangles inside it or beside it under the same
// parent. Positions are worked out in the base's parent rectangle, so either works;
// screen points reach it through the canvas's camera.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

class Event_OnUIEvent;

class JoysticksPanel : public engine::Behaviour {
 public:
  bool isMove = false;
  glm::vec3 oldPos{0.0f};
  bool isEnter = false;
  engine::Ref<engine::RectTransform> handlerbarRect;
  engine::Ref<engine::RectTransform> barRect;
  engine::Ref<engine::RectTransform> rectTransform;  // the base; this object's own when unset
  float radius = 0.0f;

  engine::Delegate<void(bool)> BeginJoysticks;
  engine::Delegate<void(float)> UpdateHorizontal;
  engine::Delegate<void(float)> UpdateVertical;
  engine::Delegate<void(float)> UpdateAngle;
  engine::Delegate<void(engine::PointerEventData&)> OnPointEnter;

  engine::Ref<engine::RectTransform> canvasRect;
  float yScreenHRadio = 1.0f;  // canvas units per screen pixel, vertically
  float xSreenWRadio = 1.0f;   // and horizontally

  float Horizontal() const { return horizontal_; }
  float Vertical() const { return vertical_; }
  float Angle() const { return angle_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // Relay handlers.
  void OnParentPanelPointEnter(engine::PointerEventData& data);
  void OnBeginDragEvent(engine::PointerEventData& data);
  void OnDrag(engine::PointerEventData& data);
  void OnEndDrag(engine::PointerEventData& data);
  void OnOnPointerClick(engine::PointerEventData& data);

  // Moves `target` to the pointer.
  void TransfomToUguiPos(engine::RectTransform& target, const engine::PointerEventData& data);

 private:
  // Where a screen point / a transform lies in the base's parent rectangle.
  bool ScreenToPanel(glm::vec2 screen, glm::vec2& point);
  glm::vec2 InPanel(const engine::Transform& t) const;
  void PlaceInPanel(engine::Transform& t, glm::vec2 point);

  float horizontal_ = 0.0f;
  float vertical_ = 0.0f;
  float angle_ = 0.0f;
  engine::Ref<Event_OnUIEvent> relay_;
};
