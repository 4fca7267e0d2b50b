// Alpha, interactivity and pointer blocking for a subtree of the UI. Groups combine
// down the hierarchy (alphas multiply, flags and) until a group that ignores its parents.
#pragma once

#include "engine/object/Component.h"
#include "engine/ui/UiWalkCache.h"

namespace engine {

class GameObject;

class CanvasGroup : public UiWalkedBehaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined state of every group that reaches `object`.
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State Resolve(const GameObject& object);
  // Folds the groups on `object` itself into the state inherited from above.
  static State Apply(const GameObject& object, State inherited);
  // Folds this one group (when enabled) into `inherited`.
  State Fold(State inherited) const;
};

// Clips the graphics below it to its rectangle, for drawing and for pointer hits.
class RectMask2D : public UiWalkedBehaviour {};

}  // namespace engine
