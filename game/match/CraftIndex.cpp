#include "game/match/CraftIndex.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/FoodBase.h"
#include "game/match/SkiffBase.h"
#include "game/match/SkiffChild.h"

namespace {
// The entry of `handle`'s registry slot, the table grown to hold it.
template <class Entry>
Entry& SlotOf(std::vector<Entry>& table, const engine::ObjectHandle& handle) {
  if (handle.index >= table.size()) table.resize(std::max<size_t>(handle.index + 1, table.size() * 2));
  return table[handle.index];
}
}  // namespace

FoodBase* CraftIndex::FoodOn(const engine::Collider& collider) {
  const engine::ObjectHandle handle = collider.Handle();
  FoodEntry& e = SlotOf(food_, handle);
  const engine::GameObject& go = collider.GetGameObject();
  const uint64_t components = go.ComponentsVersion();
  if (e.food && e.collider == handle && e.components == components && !e.food->IsDestroying()) return e.food;
  e = FoodEntry{handle, components, go.GetComponent<FoodBase>()};
  return e.food;
}

CraftIndex::Craft CraftIndex::CraftOf(engine::Collider& collider) {
  // An escort's body carries its lead from the first look-up on (see Forget for what clears
  // it); the lead stands in for the escort.
  if (SkiffBase* lead = engine::PhysicsWorld::ContactTag<SkiffBase>(collider)) return {lead, lead};
  ICanBeShooted* shooted = Search(collider);
  if (!shooted) return {};
  SkiffBase* host = shooted->OnGetAirHost();
  // Remembered only for a live escort's body (no trigger) on the collider's own object:
  // nothing ahead of it on that object can become a craft, and whatever else could change
  // the answer (its lead, its life, the object's components, the setting) clears the tag.
  if (auto* child = dynamic_cast<SkiffChild*>(shooted);
      child && host && child->IsLive() && !collider.isTrigger &&
      &child->GetGameObject() == &collider.GetGameObject()) {
    engine::PhysicsWorld::SetContactTag(collider, host);
  }
  return {shooted, host};
}

void CraftIndex::Forget(const engine::Component& craft) {
  for (const auto& c : craft.GetGameObject().Components()) {
    if (const auto* collider = dynamic_cast<const engine::Collider*>(c.get()))
      engine::PhysicsWorld::ClearContactTag(*collider);
  }
}

ICanBeShooted* CraftIndex::Search(engine::Collider& collider) {
  const engine::ObjectHandle handle = collider.Handle();
  CraftEntry& e = SlotOf(crafts_, handle);
  engine::Transform& ct = collider.GetTransform();
  const uint64_t components = collider.GetGameObject().ComponentsVersion();
  // Still right while the collider, its parent and its object's components are the same and
  // the component found is alive. A component on the collider's own object cannot be freed
  // without changing that object's components, so it is read directly.
  if (e.shooted && e.collider == handle && e.colliderParent == ct.Parent() &&
      e.colliderComponents == components) {
    if (!e.onParent) {
      if (!e.owner->IsDestroying()) return e.shooted;
    } else if (const engine::Object* owner = engine::ObjectRegistry::Resolve(e.ownerHandle);
               owner && !owner->IsDestroying()) {
      return e.shooted;
    }
  }
  e = CraftEntry{};
  int depth = 0;
  for (engine::Transform* t = &ct; t; t = t->Parent(), ++depth) {
    for (const auto& c : t->GetGameObject().Components()) {
      if (c->IsDestroying()) continue;
      if (auto* shooted = dynamic_cast<ICanBeShooted*>(c.get())) {
        if (depth <= 1)
          e = CraftEntry{handle, shooted, c.get(), c->Handle(), ct.Parent(), components, depth == 1};
        return shooted;
      }
    }
  }
  return nullptr;
}
