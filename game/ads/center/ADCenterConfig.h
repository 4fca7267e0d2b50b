// The ad center's configuration: the ad entries (network + unit identifier under an
// entry number) and the placement rules that name entries in priority order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TarvoBasic::AD {

class ADCenterConfig {
 public:
  struct ADStruct {
    int Id = 0;
    int ADMgrType = 0;
    std::string ADId;
  };
  struct RuleStruct {
    int Id = 0;
    std::vector<int> Ads;
    float PlayDur = 0;
  };

  void SetValue(const ADCenterConfig& other) {
    ADInfo = other.ADInfo;
    RuleInfo = other.RuleInfo;
  }

  // Reads the JSON text {"ADInfo": [...], "RuleInfo": [...]}; unknown keys are ignored.
  // Nothing (with `error` set) when the text is not JSON of that shape.
  static std::optional<ADCenterConfig> FromJson(const std::string& text, std::string& error);

  std::vector<ADStruct> ADInfo;
  std::vector<RuleStruct> RuleInfo;
};

}  // namespace TarvoBasic::AD
