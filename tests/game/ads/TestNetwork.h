// A test ad network registered under the names the ad center looks up: manager
// "TarvoBasic.AD.ADMgr_ADMOB", units "TarvoBasic.AD.<kind>_ADMOB" and the configuration
// asset "ADMOBConfig_Android". Units journal what the center asks of them; the test
// answers for the network through the units' public reporting calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/center/ADMgr.h"
#include "game/ads/center/ADResources.h"

namespace test {

using namespace TarvoBasic::AD;

inline std::vector<std::string>& NetJournal() {
  static std::vector<std::string> j;
  return j;
}

template <class Kind>
class TestUnit : public Kind {
 protected:
  void LoadInner() override { NetJournal().push_back("load " + this->Id()); }
  void PlayInner() override { NetJournal().push_back("play " + this->Id()); }
};

class TestMgr : public ADMgr {};

class TestConfig : public ADConfig {
 public:
  std::map<ADType, std::vector<ADStruct>> info;
  std::vector<ADStruct>* GetADInfo(ADType type) override {
    auto it = info.find(type);
    return it == info.end() ? nullptr : &it->second;
  }
};

// Registers the network with the given unit identifiers per kind; Uninstall undoes it.
inline void InstallTestNetwork(const std::map<ADType, std::vector<std::string>>& ids) {
  ADMgrRegistry::Register<TestMgr>("TarvoBasic.AD.ADMgr_ADMOB");
  ADUnitRegistry::Register<TestUnit<ADRewardedVideo>>("TarvoBasic.AD.ADRewardedVideo_ADMOB");
  ADUnitRegistry::Register<TestUnit<ADInterstitial>>("TarvoBasic.AD.ADInterstitial_ADMOB");
  ADUnitRegistry::Register<TestUnit<ADInterstitialVideo>>("TarvoBasic.AD.ADInterstitialVideo_ADMOB");
  ADUnitRegistry::Register<TestUnit<ADBanner>>("TarvoBasic.AD.ADBanner_ADMOB");
  ADUnitRegistry::Register<TestUnit<ADNative>>("TarvoBasic.AD.ADNative_ADMOB");
  ADResources::SetConfig("ADMOBConfig_Android", [ids] {
    auto cfg = std::make_shared<TestConfig>();
    for (auto& [type, list] : ids)
      for (auto& id : list) cfg->info[type].push_back(ADConfig::ADStruct{id, false, 0});
    return cfg;
  });
  NetJournal().clear();
}

inline void UninstallTestNetwork() {
  ADMgrRegistry::Clear();
  ADUnitRegistry::Clear();
  ADResources::Clear();
  NetJournal().clear();
}

}  // namespace test
