// The native ad facade: banners, interstitials ("normal") and rewarded videos through the
// Java class "tj.ADS.ExApi". Answers (Reward, Close, NoAds, ...) arrive through
// CallbackManager under the identifier serialised into the call. Off Android, showing an
// interstitial closes it at once and a rewarded video rewards and closes at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/sdk/CallbackInfo.h"

namespace TJ::ADS {

// Android layout gravity values; combinable with |.
enum class Place : int32_t {
  None = 0,
  LEFT = 3,
  RIGHT = 5,
  CENTER = 17,
  TOP = 48,
  BOTTOM = 80,
};
constexpr Place operator|(Place a, Place b) {
  return static_cast<Place>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

struct Param {
  std::shared_ptr<CallbackInfo> cbi = std::make_shared<CallbackInfo>();
  std::optional<std::string> id;
  Place place = Place::None;
  bool extraAd = true;
  bool template_ = true;  // "template" in the JSON text
  bool video = true;
};

class Api {
 public:
  static constexpr const char* kJavaClass = "tj.ADS.ExApi";

  static void ShowBanner(const Param& param);
  static void RemoveBanner(const Param& param);
  static bool NormalReady(const Param& param);
  static void ShowNormal(const Param& param);
  static bool RewardReady(const Param& param);
  static void ShowReward(const Param& param);
  // Whether the native side has an ad ready.
  static bool exist();

  // The JSON text of `param`; registers its handler set under a fresh identifier each time.
  static std::string Param2Json(const Param& param);
};

}  // namespace TJ::ADS
