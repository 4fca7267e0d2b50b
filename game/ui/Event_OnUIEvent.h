// Relays the pointer events of its object to callbacks, so a widget can listen to the
// events of another object (a joystick to its panel, a press animation to its button's
// picture). Every callback is an ordered list; the relay is cleared when destroyed.
//
// A relay nobody listens to for drags hands a starting drag to the next drag handler
// above its object, so a pressable part of a scroll view or carousel card does not stop
// the card from being dragged (and the press is released without a click, as usual).
#pragma once

#include "engine/core/Delegate.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"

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
  using Callback = engine::Multicast<void(engine::PointerEventData&)>;

  Callback OnPointerDownEvent;
  Callback OnPointerEventUpEvent;
  Callback OnPointerEnterEvent;
  Callback OnPointerEventExitEvent;
  Callback OnBeginDragEvent;
  Callback OnPointerClickEvent;
  Callback OnDragEvent;
  Callback OnEndDragEvent;

  // The relay already on `obj`, or a new one.
  static Event_OnUIEvent* Add(engine::GameObject& obj);

  void OnPointerDown(engine::PointerEventData& data) override { OnPointerDownEvent(data); }
  void OnPointerUp(engine::PointerEventData& data) override { OnPointerEventUpEvent(data); }
  void OnPointerEnter(engine::PointerEventData& data) override { OnPointerEnterEvent(data); }
  void OnPointerExit(engine::PointerEventData& data) override { OnPointerEventExitEvent(data); }
  void OnPointerClick(engine::PointerEventData& data) override { OnPointerClickEvent(data); }
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override { OnDragEvent(data); }
  void OnEndDrag(engine::PointerEventData& data) override { OnEndDragEvent(data); }
  void OnDestroy() override;

 private:
  bool ListensToDrags() const { return OnBeginDragEvent || OnDragEvent || OnEndDragEvent; }
};
