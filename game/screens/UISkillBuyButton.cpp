/*
 * Moves the button's pictures between their recorded rest positions and an offset. Awake has to
 * record them first. MoveBy then computes each move from rest and not from the current place, so
 * repeated presses do not add up.
 */
#include "game/screens/UISkillBuyButton.h"

#include "game/shell/GameMain.h"

void UISkillBuyButton::Awake() {
  Selectable::Awake();
  orginVector3s.clear();
  for (auto& ref : rectTransforms) {
    engine::RectTransform* r = ref.Get();
    // A picture that is gone still gets an entry, which keeps both lists on the same indexes.
    orginVector3s.push_back(r ? r->AnchoredPosition() : glm::vec2(0.0f));
  }
}

void UISkillBuyButton::MoveBy(float dy) {
  for (size_t i = 0; i < rectTransforms.size() && i < orginVector3s.size(); ++i) {
    if (engine::RectTransform* r = rectTransforms[i].Get())
      r->SetAnchoredPosition(orginVector3s[i] + glm::vec2(0, dy));
  }
}

void UISkillBuyButton::OnPointerDown(engine::PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) MoveBy(yOffset);
}

void UISkillBuyButton::OnPointerUp(engine::PointerEventData& data) {
  Selectable::OnPointerUp(data);
  if (!IsInteractable()) return;
  MoveBy(0.0f);
  // A copy: buying may rebuild this button's callbacks.
  if (std::function<void()> act = Act) act();
  if (GameMain* g = GameMain::Ins()) g->Haptic(engine::HapticImpact::Light);
}
