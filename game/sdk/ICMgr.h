// The analytics fan-out: one call goes to every enabled back-end, or only to those whose
// service bits are all in the call's mask. Back-ends are enabled by configuration assets
// under the resource folder "InformationCollection" ({"type": ..., "isEnabled": ...}); the
// asset's type and the back-end's class are looked up by name in registries below, since
// the game has no reflection. Created once at start-up through Creat().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/sdk/ICTypes.h"

namespace InformationCollection {

class ICMgr : public engine::Behaviour {
 public:
  static constexpr const char* kObjectName = "ICMgr";
  static constexpr const char* kConfigFolder = "InformationCollection";

  enum class FunctionStructEnum : int32_t {
    SendEvent_KEY = 0,
    SendEvent_KEY_VALUE = 1,
    SendEvent_DICT = 2,
    BuyEvent = 3
  };

  struct FunctionStruct {
    IcSdkEnum icSdkEnum = IcSdkEnum::All;
    std::string key;
    std::string value;
    std::string eventName;
    EventDict dict;
    std::string commodityName;
    float price = 0;
    CurrencyEnum currencyEnum = CurrencyEnum::USD;
  };

  // The instance, created (with its scene object "ICMgr") and initialised on the first call.
  static ICMgr* Creat();
  static ICMgr* Ins() { return _ins.Get(); }

  // Rebuilds the back-end list from the configuration assets, in key order.
  void Init();

  void SendEvent(const std::string& key, IcSdkEnum icSdkEnum);
  void SendEvent(const std::string& key, const std::string& value, IcSdkEnum icSdkEnum);
  void SendEvent(const std::string& eventName, const EventDict& dict, IcSdkEnum icSdkEnum);
  void BuyEvent(const std::string& commodityName, float price, IcSdkEnum icSdkEnum,
                CurrencyEnum currencyEnum);
  // Closes every back-end (also done when the app quits).
  void Close();

  void Update() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;

  // A back-end reaches the calls whose mask is All or holds every one of its bits.
  static bool Reaches(IcSdkEnum mask, IcSdkEnum backendBits);

  // ---- the name registries behind the configuration assets ----
  using BackendFactory = std::function<std::unique_ptr<ICMgrBase>()>;
  // Reads the asset's own fields besides "type" and "isEnabled".
  using ConfigFactory = std::function<std::unique_ptr<ICConfigBase>(const engine::Json& asset)>;
  static void RegisterBackend(std::string className, BackendFactory factory);
  static void RegisterConfigType(std::string typeName, ConfigFactory factory);

  std::vector<std::unique_ptr<ICMgrBase>> ICBases;
  static inline engine::Ref<ICMgr> _ins;

 private:
  void FiltrationSdk(const FunctionStruct& call, FunctionStructEnum kind);
  // Back-ends keep a reference to the asset they were initialised with.
  std::vector<std::unique_ptr<ICConfigBase>> configs_;
};

}  // namespace InformationCollection
