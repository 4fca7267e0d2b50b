// Physics layers of the match. Each skiff's craft (lead body and escorts) and its firing
// range get a layer of their own, so a range never sees its own swarm, and the food
// triggers see only food and the other skiffs' ranges: most contacts a full arena would
// produce never start.
#pragma once

namespace engine {
class PhysicsWorld;
}

namespace MatchLayers {

inline constexpr int Food = 8;        // food items
inline constexpr int FoodSensor = 9;  // the skiffs' food triggers
inline constexpr int CraftBase = 10;  // craft of skiff k: CraftBase + k
inline constexpr int RangeBase = 20;  // firing range of skiff k: RangeBase + k
inline constexpr int Slots = 10;  // skiffs beyond this share layers (their own swarm is then skipped in code)

inline int Craft(int skiffIndex) { return CraftBase + skiffIndex % Slots; }
inline int Range(int skiffIndex) { return RangeBase + skiffIndex % Slots; }

// Sets which layers touch in `world`.
void Setup(engine::PhysicsWorld& world);

}  // namespace MatchLayers
