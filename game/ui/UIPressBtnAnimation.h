// Shifts a button's parts vertically while it is pressed and runs OnPointUp on release;
// a button that is not interactable neither moves nor calls back, and a press that a
// scroll view or carousel above takes over as its drag springs back without calling back.
// It listens to the pointer relay on the button's target graphic while enabled.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class Event_OnUIEvent;

class UIPressBtnAnimation : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;
  std::vector<engine::Ref<engine::RectTransform>> rectTransforms;
  std::vector<glm::vec2> orginVector3s;  // rest positions, recorded at creation
  float yOffset = 0.0f;
  engine::Delegate<void()> OnPointUp;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPress(engine::PointerEventData& data);
  void OnRelease(engine::PointerEventData& data);

 private:
  Event_OnUIEvent* Relay() const;
  void MoveBy(float dy);
  engine::Ref<Event_OnUIEvent> relay_;
};
