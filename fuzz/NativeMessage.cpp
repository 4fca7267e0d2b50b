// Native bridge messages ("identifier|event|argument") as the Android side delivers them
// to CallbackManager. "$Q" and "$R" in the identifier stand for a registered owned-products
// query and a registered rewarded ad, so that inputs reach the handlers and the decoders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Json.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/NativeMessages.h"
#include "engine/platform/RecordingJavaNative.h"
#include "fuzz/FuzzSupport.h"
#include "game/sdk/ADS.h"
#include "game/sdk/CallbackManager.h"
#include "game/sdk/EventType.h"
#include "game/sdk/IAP.h"
#include "game/sdk/SdkPlatform.h"

namespace {

struct Bridge {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  std::string queryId, rewardId;
  size_t owned = 0;

  Bridge() {
    fuzz::QuietLog();
    engine::InstallNativeMessageDelivery(app);
    auto recorder = std::make_unique<engine::RecordingJavaNative>();
    // The native side's identifier for each call is the "cbi" of its argument.
    recorder->On("tj.IAP.ExApi", "QueryAll", [this](const engine::JavaCall& call) {
      queryId = Cbi(call);
      return engine::JavaValue{};
    });
    recorder->On("tj.ADS.ExApi", "ShowReward", [this](const engine::JavaCall& call) {
      rewardId = Cbi(call);
      return engine::JavaValue{};
    });
    engine::JavaBridge::UseNative(std::move(recorder));
    TJ::SdkPlatform::SetAndroid(true);
    TJ::CallbackManager::Init();

    TJ::IAP::Param query;
    query.cbi->Add<std::vector<TJ::IAP::Param>>(
        TJ::EventType::Complete, [this](const std::vector<TJ::IAP::Param>& list) { owned += list.size(); });
    TJ::IAP::Api::QueryAll(query);
    TJ::ADS::Param reward;
    for (int e = 0; e <= static_cast<int>(TJ::EventType::Statistic); ++e) {
      reward.cbi->Add(static_cast<TJ::EventType>(e), [] {});
      reward.cbi->Add<std::string>(static_cast<TJ::EventType>(e), [](const std::string&) {});
    }
    TJ::ADS::Api::ShowReward(reward);
  }

  static std::string Cbi(const engine::JavaCall& call) {
    auto json = engine::ParseJson(call.arg.value_or(""));
    return json ? engine::JsonField(*json, "cbi", "") : "";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bridge bridge;
  std::string msg = fuzz::Text(data, size);
  if (msg.rfind("$Q|", 0) == 0) msg.replace(0, 2, bridge.queryId);
  if (msg.rfind("$R|", 0) == 0) msg.replace(0, 2, bridge.rewardId);
  TJ::CallbackManager::Ins()->ExternCallback(msg);
  // The same text also arrives the engine's way, through the message queue, on a frame.
  engine::RecordingJavaNative::Post(TJ::CallbackManager::kObjectName, "ExternCallback", msg);
  bridge.app.Frame();
  return 0;
}
