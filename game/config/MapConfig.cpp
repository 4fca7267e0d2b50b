// Map selection, unlock flags and best records over the stored preferences.
#include "game/config/MapConfig.h"

#include <algorithm>

#include "engine/prefs/Prefs.h"
#include "game/config/StoredValues.h"

// The key itself is the preference name. Only a stored 1 means unlocked, and a map never written
// to reads as 0, locked.
bool MapStruct::isUnLock() const { return engine::Prefs::GetInt(key, 0) == 1; }
void MapStruct::SetIsUnLock(bool unlocked) const { StoredValues::WriteInt(key, unlocked ? 1 : 0); }
// Stored beside the flag under a suffixed name, such as "MapStructs2record".
int MapStruct::BestRecord() const { return engine::Prefs::GetInt(key + "record", 0); }
void MapStruct::SetBestRecord(int record) const { StoredValues::WriteInt(key + "record", record); }

int MapConfig::MapSelectIndex() const { return engine::Prefs::GetInt(kSelectIndexKey, 0); }

void MapConfig::SetMapSelectIndex(int index) const {
  const int count = static_cast<int>(MapStructs.size());
  // An index past the end becomes the last map: with 5 maps, 7 is stored as 4.
  if (index >= count) index = count - 1;
  StoredValues::WriteInt(kSelectIndexKey, index);
}

MapStruct* MapConfig::GetCurrentMapStruct() {
  if (MapStructs.empty()) return nullptr;
  // The stored index may date from a longer list, so it is clamped again; the empty check above
  // keeps the upper bound from being -1.
  const int index = std::clamp(MapSelectIndex(), 0, static_cast<int>(MapStructs.size()) - 1);
  return &MapStructs[static_cast<size_t>(index)];
}

void MapConfig::SetRecordBestChildCount(int count) {
  MapStruct* map = GetCurrentMapStruct();
  if (map && count > map->BestRecord()) map->SetBestRecord(count);
}

void MapConfig::RenumberKeys() {
  for (size_t i = 0; i < MapStructs.size(); ++i) MapStructs[i].key = "MapStructs" + std::to_string(i);
}
