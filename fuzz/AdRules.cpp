// An ad rule file as downloaded: read, applied to a centre on a test network (alone, over
// the rules in force and twice over), then each of its rules loaded and played.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/time/Time.h"
#include "fuzz/FuzzSupport.h"
#include "game/ads/center/ADCenter.h"
#include "game/ads/center/MSynchronizationContext.h"
#include "tests/game/ads/TestNetwork.h"

namespace {

const char* kInForce =
    R"({"ADInfo": [{"Id": 1, "ADMgrType": 0, "ADId": "rv1"}, {"Id": 2, "ADMgrType": 0, "ADId": "bn1"}],
  "RuleInfo": [{"Id": 10, "Ads": [1, 2], "PlayDur": 5}]})";

void Drive(TarvoBasic::AD::ADCenter& center, const TarvoBasic::AD::ADCenterConfig& cfg) {
  center.LoadCfg(cfg);
  for (const auto& rule : cfg.RuleInfo) {
    center.Load(rule.Id);
    center.OnUpdate();
    center.Play(rule.Id);
    center.OnUpdate();
    center.Close(rule.Id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static const bool network = [] {
    engine::Time::Reset();
    TarvoBasic::AD::MSynchronizationContext::Instance();
    test::InstallTestNetwork({{TarvoBasic::AD::ADType::RewardedVideo, {"rv1", "rv2"}},
                              {TarvoBasic::AD::ADType::Interstitial, {"is1"}},
                              {TarvoBasic::AD::ADType::Banner, {"bn1"}}});
    return true;
  }();
  (void)network;
  test::NetJournal().clear();
  std::string error;
  auto cfg = TarvoBasic::AD::ADCenterConfig::FromJson(fuzz::Text(data, size), error);
  if (!cfg) return 0;
  {
    TarvoBasic::AD::ADCenter center;
    Drive(center, *cfg);
    Drive(center, *cfg);
  }
  TarvoBasic::AD::ADCenter center;
  std::string ignored;
  Drive(center, *TarvoBasic::AD::ADCenterConfig::FromJson(kInForce, ignored));
  Drive(center, *cfg);
  return 0;
}
