// What the match's contacts touched, found once and remembered: the craft and skiff a
// collider belongs to (firing ranges ask it every step for every craft in range) and the
// food a collider carries (food triggers ask it for every coin they lie on). One per match;
// it holds every contact cache and says when each is stale: an entry is used only while the
// collider's handle, its parent and its object's component list are what they were when it
// was found, and an escort's lead is kept with its collider as a handle, which reads empty
// once the lead is gone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/Object.h"

namespace engine {
class Collider;
class Component;
class Transform;
}  // namespace engine
class FoodBase;
class ICanBeShooted;
class SkiffBase;

class CraftIndex {
 public:
  // A craft and the skiff it belongs to. For an escort's body `craft` may be its lead,
  // which answers for it: an escort's target is its lead's.
  struct Craft {
    ICanBeShooted* craft = nullptr;
    SkiffBase* skiff = nullptr;
  };

  // The first ICanBeShooted on the collider's object or up its parents, and its skiff;
  // none when there is no such craft.
  Craft CraftOf(engine::Collider& collider);
  // The FoodBase on the collider's object, or null.
  FoodBase* FoodOn(const engine::Collider& collider);

  // An escort's lead or liveness changed: contacts with its colliders look it up again.
  // The answers are kept with the colliders themselves (the physics world's contact tags),
  // so this needs no index: an escort may change after its match is gone.
  static void Forget(const engine::Component& craft);

 private:
  ICanBeShooted* Search(engine::Collider& collider);

  // By the collider's registry slot: still right while the collider and its object's
  // components are the same and the food found is not being destroyed (a component cannot
  // be freed without changing its object's components).
  struct FoodEntry {
    engine::ObjectHandle collider;
    uint64_t components = 0;
    FoodBase* food = nullptr;
  };
  std::vector<FoodEntry> food_;

  // What Search found for a collider, by the collider's registry slot: one table for every
  // skiff of the match, so a craft looked up by one range is known to all the others.
  struct CraftEntry {
    engine::ObjectHandle collider;
    ICanBeShooted* shooted = nullptr;
    const engine::Component* owner = nullptr;           // the component found...
    engine::ObjectHandle ownerHandle;                   // ...and its handle (on the parent)
    const engine::Transform* colliderParent = nullptr;  // the search path when found...
    uint64_t colliderComponents = 0;                    // ...and what lay on it (version)
    bool onParent = false;
  };
  std::vector<CraftEntry> crafts_;
};
