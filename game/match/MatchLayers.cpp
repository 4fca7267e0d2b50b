#include "game/match/MatchLayers.h"

#include "engine/physics/PhysicsWorld.h"

namespace MatchLayers {

void Setup(engine::PhysicsWorld& world) {
  // A food trigger eats food; firing ranges still meet it, as it stands for its skiff.
  for (int layer = 0; layer < 32; ++layer) {
    const bool range = layer >= RangeBase && layer < RangeBase + Slots;
    if (layer != Food && !range) world.IgnoreLayerCollision(FoodSensor, layer);
  }
  // A range meets every other skiff's craft and triggers. Its own swarm never counts, and
  // food carries no craft. (Its own food trigger is ignored pair by pair: they share a layer.)
  for (int k = 0; k < Slots; ++k) {
    world.IgnoreLayerCollision(Range(k), Craft(k));
    world.IgnoreLayerCollision(Range(k), Food);
  }
}

}  // namespace MatchLayers
