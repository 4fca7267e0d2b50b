/*
 * Forwards trigger enter, stay and exit to whichever callbacks are set.
 */
#include "game/match/Event_OnContact.h"

// Callers on the same object share one relay, so assigning an action replaces the earlier one.
Event_OnContact* Event_OnContact::Add(engine::GameObject& obj) {
  if (Event_OnContact* relay = obj.GetComponent<Event_OnContact>()) return relay;
  return obj.AddComponent<Event_OnContact>();
}

void Event_OnContact::OnTriggerEnter(engine::Collider& other) {
  // Calling an empty std::function throws, so an unset action is skipped.
  if (OnContactEnterAction) OnContactEnterAction(other);
}

void Event_OnContact::OnTriggerStay(engine::Collider& other) {
  if (OnContactStayAction) OnContactStayAction(other);
}

void Event_OnContact::OnTriggerExit(engine::Collider& other) {
  if (OnContactExitAction) OnContactExitAction(other);
}

void Event_OnContact::OnDestroy() {
  OnContactEnter2DAction = nullptr;
  OnContactEnterAction = nullptr;
  OnContactStayAction = nullptr;
  OnContactExitAction = nullptr;
}
