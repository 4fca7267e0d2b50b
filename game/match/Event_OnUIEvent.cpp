/*
 * Looks for a relay first, so repeated calls share its callbacks.
 */
#include "match/Event_OnUIEvent.h"

Event_OnUIEvent* Event_OnUIEvent::Add(engine::GameObject& obj) {
  if (Event_OnUIEvent* relay = obj.GetComponent<Event_OnUIEvent>()) return relay;
  return obj.AddComponent<Event_OnUIEvent>();
}
