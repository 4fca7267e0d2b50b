/*
 * Turns each ad request into a static Java call that carries one JSON text. Param2Json registers
 * the callback set and writes its identifier into that text, which ties later answers to the
 * caller. Off Android no Java call is made: readiness comes from SdkPlatform::SimulatedCoin, and
 * the two show calls run their callbacks directly.
 */
#include "game/sdk/ADS.h"

#include "engine/core/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/JavaBridge.h"
#include "game/sdk/CallbackManager.h"
#include "game/sdk/SdkJson.h"
#include "game/sdk/SdkPlatform.h"

namespace TJ::ADS {
namespace {

engine::JavaClass Java() { return engine::JavaClass(Api::kJavaClass); }

void Announce(const char* name) { engine::Log::Info(std::string("ADS.") + name); }

// Serialising registers the callbacks, so this belongs inside the Android branch and runs once per
// request.
template <class R>
R CallWith(const char* method, const Param& param) {
  return Java().CallStatic<R>(method, Api::Param2Json(param));
}

}  // namespace

std::string Api::Param2Json(const Param& param) {
  engine::OrderedJson j;
  j["cbi"] = CallbackManager::Set(param.cbi);
  j["id"] = NullableText(param.id);
  // Sent as the combined number: BOTTOM | CENTER is 80 | 17 = 81.
  j["place"] = static_cast<int32_t>(param.place);
  j["extraAd"] = param.extraAd;
  j["template"] = param.template_;
  j["video"] = param.video;
  return engine::DumpJson(j);
}

void Api::ShowBanner(const Param& param) {
  // Logged before the platform test, so the request shows up off Android too.
  Announce("ShowBanner");
  if (SdkPlatform::IsAndroid()) CallWith<void>("ShowBanner", param);
}

void Api::RemoveBanner(const Param& param) {
  Announce("RemoveBanner");
  if (SdkPlatform::IsAndroid()) CallWith<void>("RemoveBanner", param);
}

bool Api::NormalReady(const Param& param) {
  Announce("NormalReady");
  return SdkPlatform::IsAndroid() ? CallWith<bool>("NormalReady", param) : SdkPlatform::SimulatedCoin();
}

void Api::ShowNormal(const Param& param) {
  Announce("ShowNormal");
  if (SdkPlatform::IsAndroid())
    CallWith<void>("ShowNormal", param);
  else
    param.cbi->Run(EventType::Close);
}

bool Api::RewardReady(const Param& param) {
  Announce("RewardReady");
  return SdkPlatform::IsAndroid() ? CallWith<bool>("RewardReady", param) : SdkPlatform::SimulatedCoin();
}

void Api::ShowReward(const Param& param) {
  Announce("ShowReward");
  if (SdkPlatform::IsAndroid()) {
    CallWith<void>("ShowReward", param);
    return;
  }
  // Keep the set alive even if a handler drops the caller's parameter object.
  std::shared_ptr<CallbackInfo> cbi = param.cbi;
  // Reward runs before Close, so a caller that acts on Close has already been told of the reward.
  cbi->Run(EventType::Reward);
  cbi->Run(EventType::Close);
}

bool Api::exist() {
  return SdkPlatform::IsAndroid() ? Java().CallStatic<bool>("Exist") : SdkPlatform::SimulatedCoin();
}

}  // namespace TJ::ADS
