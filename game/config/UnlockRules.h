// Unlocking skins and maps by experience level after a match: at most one of each per
// return to the hall, the lowest locked index first.
#pragma once

class SkiffConfig;
class MapConfig;

namespace UnlockRules {

// Unlocks the first locked skin whose level is reached; announces UnLockNewSkin for any
// index but 0. Returns the index unlocked, or -1.
int UnlockNextSkin(const SkiffConfig& skins, int exLevel);
// The same over the maps, announcing UnLockNewMap.
int UnlockNextMap(const MapConfig& maps, int exLevel);

}  // namespace UnlockRules
