// The analytics fan-out's vocabulary: service bits, currencies, the configuration asset that
// enables a back-end, and the back-end interface itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace InformationCollection {

// Bit flags naming analytics services; All (0) means no filtering.
enum class IcSdkEnum : int32_t {
  All = 0,
  Halden = 1,
  AppsFlyer = 2,
  FacebookAnalytics = 4,
  TalkingData = 8,
  AppsFlyerProcessing = 16,
  Brightvale = 32,
  Adjust = 64,
  TalkingDataGame = 128,
  TalkingDataApp = 256,
  Tenjin = 512,
  GameAnalytics = 1024,
  Umeng = 2048,
  TJ = 2080,  // Brightvale | Umeng
};
constexpr IcSdkEnum operator|(IcSdkEnum a, IcSdkEnum b) {
  return static_cast<IcSdkEnum>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr IcSdkEnum operator&(IcSdkEnum a, IcSdkEnum b) {
  return static_cast<IcSdkEnum>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

enum class CurrencyEnum : int32_t { USD = 0, CNY = 1, EUR = 2 };

using EventDict = std::map<std::string, std::string>;

// A configuration asset that enables one back-end, named by its full class name.
class ICConfigBase {
 public:
  virtual ~ICConfigBase() = default;
  virtual std::string IcMgrPath() const = 0;
  bool isEnabled = false;
};

// One analytics back-end. The last four operations do nothing unless overridden.
class ICMgrBase {
 public:
  virtual ~ICMgrBase() = default;
  // The service bits this back-end stands for.
  virtual IcSdkEnum GetIcSdkEnum() const = 0;
  virtual void Init(const ICConfigBase& config) = 0;
  virtual void SendEvent(const std::string& key) = 0;
  virtual void SendEvent(const std::string& key, const std::string& value) = 0;
  virtual void SendEvent(const std::string& eventName, const EventDict& dict) = 0;
  virtual void BuyEvent(const std::string& /*commodityName*/, float /*price*/, CurrencyEnum /*currency*/) {}
  virtual void OnUpdate() {}
  virtual void Close() {}
  virtual void OnApplicationPause(bool /*pauseStatus*/) {}
};

}  // namespace InformationCollection
