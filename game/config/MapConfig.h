// The arenas ("maps"), with the selected map, unlock flags and best records kept in the
// stored preferences.
#pragma once

#include <string>
#include <vector>

struct MapStruct {
  std::string key;  // "MapStructs" + index: unlock flag key and best-record prefix
  std::string shopName;
  int UnlockLevel = 0;
  std::string path;        // arena ground template
  std::string shopSprite;  // sprite resource key
  int FoodNum = 0;
  int AddFoodNum = 0;

  // Only a stored 1 means unlocked.
  bool isUnLock() const;
  void SetIsUnLock(bool unlocked) const;
  // Best final escort count on this map, under key + "record".
  int BestRecord() const;
  void SetBestRecord(int record) const;
};

class MapConfig {
 public:
  static constexpr const char* kSelectIndexKey = "MapSelectIndex";

  std::vector<MapStruct> MapStructs;

  int MapSelectIndex() const;
  // Clamps only from above; announces nothing (the map list does).
  void SetMapSelectIndex(int index) const;
  // The selected map; a stored index outside the list picks the nearest map. Null
  // only when there are no maps.
  MapStruct* GetCurrentMapStruct();
  // Stores `count` as the current map's best record when it beats it.
  void SetRecordBestChildCount(int count);
  // What the editor does whenever the list changes: keys become "MapStructs" + index.
  void RenumberKeys();
};
