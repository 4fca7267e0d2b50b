// Skin and map unlock walks.
#include "config/UnlockRules.h"

#include "config/MapConfig.h"
#include "config/SkiffConfig.h"
#include "core/EventDispatch.h"
#include "shell/EventConst.h"

namespace UnlockRules {

namespace {
// Walks a list in index order, unlocks the first entry that is still locked and within the level,
// and stops there. Skins and maps share the walk: `unlockOf` names the part of an entry that
// carries the flag and level. The flag goes to the stored preferences, so const configurations
// suffice and the next call continues from there.
template <class Items, class UnlockOf>
int UnlockFirst(const Items& items, int exLevel, int eventId, UnlockOf unlockOf) {
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& flag = unlockOf(items[i]);
    // An entry above the level is skipped, not a stop, so levels need not ascend. With levels 0,
    // 3, 5, level 5 and only entry 0 unlocked, successive calls return 1, 2 and then -1.
    if (flag.isUnLock() || flag.UnlockLevel > exLevel) continue;
    flag.SetIsUnLock(true);
    if (i > 0) EventDispatchSync::EventDispatch::Dispatch<int32_t>(eventId, static_cast<int32_t>(i));
    return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

int UnlockNextSkin(const SkiffConfig& skins, int exLevel) {
  return UnlockFirst(skins.SkiffConfigStructs, exLevel, EventConst::UnLockNewSkin,
                     [](const SkiffConfigStruct& s) -> const AirSkinCfg& { return s.airSkinCfg; });
}

int UnlockNextMap(const MapConfig& maps, int exLevel) {
  // A map carries its own flag, so the entry itself is handed back; the explicit reference return
  // type avoids copying it.
  return UnlockFirst(maps.MapStructs, exLevel, EventConst::UnLockNewMap,
                     [](const MapStruct& m) -> const MapStruct& { return m; });
}

}  // namespace UnlockRules
