// One ad network's configuration asset: its ad unit identifiers by ad kind.
#pragma once

#include <string>
#include <vector>

#include "game/ads/center/ADTypes.h"

namespace TarvoBasic::AD {

class ADConfig {
 public:
  struct ADStruct {
    std::string adUnitId;
    bool used = false;  // held by a live unit; not handed to a new one
    int horOrVer = 0;   // authored orientation, not read by the framework
  };
  virtual ~ADConfig() = default;
  // The entries of one kind, or null when the network has none of that kind.
  virtual std::vector<ADStruct>* GetADInfo(ADType type) = 0;
};

}  // namespace TarvoBasic::AD
