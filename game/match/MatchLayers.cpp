/*
 * Ignores layer pairs so that FoodSensor meets only Food, and each Range(k) skips its own craft,
 * both food layers and all ranges, itself included.
 */
#include "match/MatchLayers.h"

#include "engine/physics/PhysicsWorld.h"

namespace MatchLayers {

void Setup(engine::PhysicsWorld& world) {
  for (int layer = 0; layer < 32; ++layer) {
    if (layer != Food) world.IgnoreLayerCollision(FoodSensor, layer);
  }
  for (int k = 0; k < Slots; ++k) {
    world.IgnoreLayerCollision(Range(k), Craft(k));
    world.IgnoreLayerCollision(Range(k), Food);
    world.IgnoreLayerCollision(Range(k), FoodSensor);
    for (int j = 0; j < Slots; ++j) world.IgnoreLayerCollision(Range(k), Range(j));
  }
}

}  // namespace MatchLayers
