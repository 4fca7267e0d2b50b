// Relays its object's eight pointer events to callbacks, for screen parts (the joystick,
// pressed buttons) that are wired from outside instead of subclassed.
#pragma once

#include <functional>

#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"

// Implements all eight pointer interfaces itself, so the object is a handler for each of these
// events even where no callback is set. There is no OnDestroy here: a callback and whatever it
// captured stay until it is replaced or the component is deleted, so captured pointers have to
// stay valid that long.
class Event_OnUIEvent : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IBeginDragHandler,
                        public engine::IPointerClickHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  using Action = std::function<void(engine::PointerEventData&)>;

  // Only relays pointer events.
  Event_OnUIEvent() { SetLoopCalls(0); }

  // One callback per event: assigning a second replaces the first.
  Action OnPointerDownEvent;
  Action OnPointerEventUpEvent;
  Action OnPointerEnterEvent;
  Action OnPointerEventExitEvent;
  Action OnBeginDragEvent;
  Action OnPointerClickEvent;
  Action OnDragEvent;
  Action OnEndDragEvent;

  // The relay already on `obj`, or a new one.
  static Event_OnUIEvent* Add(engine::GameObject& obj);

  void OnPointerDown(engine::PointerEventData& e) override { Relay(OnPointerDownEvent, e); }
  void OnPointerUp(engine::PointerEventData& e) override { Relay(OnPointerEventUpEvent, e); }
  void OnPointerEnter(engine::PointerEventData& e) override { Relay(OnPointerEnterEvent, e); }
  void OnPointerExit(engine::PointerEventData& e) override { Relay(OnPointerEventExitEvent, e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Relay(OnBeginDragEvent, e); }
  void OnPointerClick(engine::PointerEventData& e) override { Relay(OnPointerClickEvent, e); }
  void OnDrag(engine::PointerEventData& e) override { Relay(OnDragEvent, e); }
  void OnEndDrag(engine::PointerEventData& e) override { Relay(OnEndDragEvent, e); }

 private:
  // An empty std::function throws std::bad_function_call when called, so unset events are skipped.
  // The event data goes on by reference: changes a callback makes are seen by the caller.
  static void Relay(const Action& action, engine::PointerEventData& e) {
    if (action) action(e);
  }
};
