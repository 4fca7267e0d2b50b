// What the skin and map screens ask of the open hall ("Game/UI/UIHall"): the entry it
// last announced as newly unlocked, so the carousel opens on it. -1: none.
#pragma once

class IHallUnlockIndex {
 public:
  virtual ~IHallUnlockIndex() = default;
  virtual int UnlockSkinIndex() const = 0;
  virtual int UnlockMapIndex() const = 0;
};
