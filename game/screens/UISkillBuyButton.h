// The press area of a shop-skill button: while pressed its pictures sit lower by yOffset;
// on release they spring back, Act runs and a light haptic pulse is asked for. A control
// that is not interactable neither moves nor calls back.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/object/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class UISkillBuyButton : public engine::Selectable {
 public:
  std::function<void()> Act;
  std::vector<engine::Ref<engine::RectTransform>> rectTransforms;
  std::vector<glm::vec2> orginVector3s;  // rest positions, recorded at creation
  float yOffset = 0.0f;

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

 private:
  void MoveBy(float dy);
};
