// Relays its object's trigger contacts to callbacks, so a skiff can listen to the
// triggers on its child objects. Callbacks are cleared when the object is destroyed.
#pragma once

#include <functional>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

class Event_OnContact : public engine::Behaviour {
 public:
  using Action = std::function<void(engine::Collider&)>;

  // Kept for the 2D contacts of the original layout; nothing in this engine raises them.
  Action OnContactEnter2DAction;
  Action OnContactEnterAction;
  Action OnContactStayAction;
  Action OnContactExitAction;

  // The relay already on `obj`, or a new one.
  static Event_OnContact* Add(engine::GameObject& obj);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDestroy() override;
};
