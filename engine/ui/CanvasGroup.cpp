/*
 * Combines the canvas groups along a hierarchy path into one state. Fold adds one group, Apply
 * adds those on one object, and Resolve applies that from the top of the path down to the object.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/object/GameObject.h"

namespace engine {

CanvasGroup::State CanvasGroup::Fold(State s) const {
  if (!Enabled()) return s;
  // Restarts from the defaults before this group's own values go in, so its own alpha and flags
  // still count.
  if (ignoreParentGroups) s = State{};
  s.alpha *= std::clamp(alpha, 0.0f, 1.0f);
  s.interactable = s.interactable && interactable;
  s.blocksRaycasts = s.blocksRaycasts && blocksRaycasts;
  return s;
}

CanvasGroup::State CanvasGroup::Apply(const GameObject& object, State inherited) {
  State s = inherited;
  for (auto* group : object.GetComponents<CanvasGroup>()) s = group->Fold(s);
  return s;
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) chain.push_back(&t->GetGameObject());
  // The nearest group that ignores its parents cuts off everything above it.
  size_t top = chain.size();
  for (size_t i = 0; i < chain.size(); ++i) {
    bool cuts = false;
    for (auto* g : chain[i]->GetComponents<CanvasGroup>())
      cuts = cuts || (g->Enabled() && g->ignoreParentGroups);
    if (cuts) {
      // The chain runs from the object upwards, so i + 1 keeps the cutting object itself and
      // leaves out its ancestors.
      top = i + 1;
      break;
    }
  }
  State s;
  // Runs from the highest kept ancestor down to index 0, the object itself. Alphas of 0.5 on a
  // parent and 0.5 on the object give 0.25.
  for (size_t i = top; i-- > 0;) s = Apply(*chain[i], s);
  return s;
}

}  // namespace engine
