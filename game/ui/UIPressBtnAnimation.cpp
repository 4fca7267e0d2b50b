/*
 * Shifts a set of rectangles by yOffset while a button is pressed and calls OnPointUp when the
 * release counts as a tap. Awake records the rest positions, and OnEnable binds press and release
 * to an event relay. MoveBy works from the recorded positions, so repeated presses do not add up.
 */
#include "game/ui/UIPressBtnAnimation.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Event_OnUIEvent.h"

void UIPressBtnAnimation::Awake() {
  button = GetComponent<engine::Button>();
  orginVector3s.clear();
  for (auto& ref : rectTransforms) {
    engine::RectTransform* r = ref.Get();
    // An empty reference still gets an entry, keeping both lists aligned by index.
    orginVector3s.push_back(r ? r->AnchoredPosition() : glm::vec2(0.0f));
  }
}

Event_OnUIEvent* UIPressBtnAnimation::Relay() const {
  engine::Button* b = button.Get();
  if (!b) return nullptr;
  // The relay goes on the target graphic's object, else on the button's own object.
  engine::Graphic* graphic = b->targetGraphic.Get();
  if (!graphic) graphic = b->GetComponent<engine::Graphic>();
  engine::GameObject& host = graphic ? graphic->GetGameObject() : b->GetGameObject();
  return Event_OnUIEvent::Add(host);
}

void UIPressBtnAnimation::OnEnable() {
  Event_OnUIEvent* relay = Relay();
  relay_ = relay;
  if (!relay) return;
  relay->OnPointerDownEvent = engine::Bind(this, &UIPressBtnAnimation::OnPress);
  relay->OnPointerEventUpEvent = engine::Bind(this, &UIPressBtnAnimation::OnRelease);
}

void UIPressBtnAnimation::OnDisable() {
  Event_OnUIEvent* relay = relay_.Get();
  // The stored relay is used, so the handlers are cleared where they were bound even if the target
  // graphic has changed since.
  relay_.Reset();
  if (!relay) return;
  relay->OnPointerDownEvent.Clear();
  relay->OnPointerEventUpEvent.Clear();
}

void UIPressBtnAnimation::MoveBy(float dy) {
  for (size_t i = 0; i < rectTransforms.size() && i < orginVector3s.size(); ++i) {
    if (engine::RectTransform* r = rectTransforms[i].Get()) {
      r->SetAnchoredPosition(orginVector3s[i] + glm::vec2(0.0f, dy));
    }
  }
}

void UIPressBtnAnimation::OnPress(engine::PointerEventData&) {
  engine::Button* b = button.Get();
  if (!b || !b->Interactable()) return;
  MoveBy(yOffset);
}

void UIPressBtnAnimation::OnRelease(engine::PointerEventData& data) {
  engine::Button* b = button.Get();
  if (!b || !b->Interactable()) return;
  // The rectangles go back before the drag test, so a press that became a drag is restored too.
  MoveBy(0.0f);
  // A press that a scroll view or carousel took over as its drag is no tap.
  Event_OnUIEvent* relay = relay_.Get();
  if (data.dragging && relay && data.pointerDrag.Get() != &relay->GetGameObject()) return;
  if (OnPointUp) OnPointUp();
}
