/*
 * Finds or creates an object's relay and decides who receives a drag: its own listeners, or a
 * handler further up.
 */
#include "game/ui/Event_OnUIEvent.h"

Event_OnUIEvent* Event_OnUIEvent::Add(engine::GameObject& obj) {
  if (auto* relay = obj.GetComponent<Event_OnUIEvent>()) return relay;
  return obj.AddComponent<Event_OnUIEvent>();
}

void Event_OnUIEvent::OnBeginDrag(engine::PointerEventData& data) {
  if (ListensToDrags()) {
    OnBeginDragEvent(data);
    return;
  }
  engine::Transform* parent = GetTransform().Parent();
  // The search starts at the parent because this relay is itself a drag handler and would find
  // itself.
  engine::GameObject* next =
      engine::ExecuteEvents::FindHandler<engine::IDragHandler>(parent ? &parent->GetGameObject() : nullptr);
  if (!next) return;
  // The event system reads the drag target again after this call: drag and end go there.
  data.pointerDrag = next;
  // The new target has not seen the start of the drag, so it is passed on here. If that target is
  // another relay without drag listeners, it repeats the handover further up.
  engine::ExecuteEvents::Execute<engine::IBeginDragHandler>(
      next, [&](engine::IBeginDragHandler& h) { h.OnBeginDrag(data); });
}

void Event_OnUIEvent::OnDestroy() {
  OnPointerDownEvent.Clear();
  OnPointerEventUpEvent.Clear();
  OnPointerEnterEvent.Clear();
  OnPointerEventExitEvent.Clear();
  OnBeginDragEvent.Clear();
  OnPointerClickEvent.Clear();
  OnDragEvent.Clear();
  OnEndDragEvent.Clear();
}
