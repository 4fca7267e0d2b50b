// The ad kinds and ad networks of the ad center; a network's member name builds the
// names of its manager, unit and configuration classes.
#pragma once

#include <cstdint>
#include <string>

namespace TarvoBasic::AD {

enum class ADType : int32_t {
  None = 0,
  RewardedVideo = 1,
  InterstitialVideo = 2,
  Interstitial = 3,
  Native = 4,
  Banner = 5
};

enum class ADMgrType : int32_t {
  ADMOB = 0,
  AudienceNetwork = 1,
  Mintegral = 2,
  Union = 3,
  TopOn = 4,
  AD4399 = 5,
  IronSource = 6,
  EXTypeAD = 7,
  TencentAD = 8,
};

// The member name, or the decimal value for a number outside the enumeration.
std::string ADMgrTypeName(ADMgrType type);
// "ADRewardedVideo", "ADInterstitialVideo", "ADInterstitial", "ADNative", "ADBanner"; empty otherwise.
std::string ADUnitClassName(ADType type);

}  // namespace TarvoBasic::AD
