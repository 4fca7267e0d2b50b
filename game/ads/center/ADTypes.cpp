/*
 * Turns the enumerations into the name parts from which class names and configuration keys are
 * built, so a changed string here breaks the lookup of whatever was registered under the old one.
 */
#include "game/ads/center/ADTypes.h"

namespace TarvoBasic::AD {

std::string ADMgrTypeName(ADMgrType type) {
  switch (type) {
    case ADMgrType::ADMOB:
      return "ADMOB";
    case ADMgrType::AudienceNetwork:
      return "AudienceNetwork";
    case ADMgrType::Mintegral:
      return "Mintegral";
    case ADMgrType::Union:
      return "Union";
    case ADMgrType::TopOn:
      return "TopOn";
    case ADMgrType::AD4399:
      return "AD4399";
    case ADMgrType::IronSource:
      return "IronSource";
    case ADMgrType::EXTypeAD:
      return "EXTypeAD";
    case ADMgrType::TencentAD:
      return "TencentAD";
  }
  // Reached only by a number outside the enumeration: 12 gives "12", and a manager is then found
  // only if registered under that name.
  return std::to_string(static_cast<int32_t>(type));
}

std::string ADUnitClassName(ADType type) {
  switch (type) {
    case ADType::RewardedVideo:
      return "ADRewardedVideo";
    case ADType::InterstitialVideo:
      return "ADInterstitialVideo";
    case ADType::Interstitial:
      return "ADInterstitial";
    case ADType::Native:
      return "ADNative";
    case ADType::Banner:
      return "ADBanner";
    // Listed without a default label, so a compiler that checks enum switches can point out a kind
    // added later.
    case ADType::None:
      break;
  }
  return {};
}

}  // namespace TarvoBasic::AD
