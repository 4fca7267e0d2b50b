// Wraps one ad unit for the ad center's rules, under the entry number of the
// configuration in force (-1 while stale during a re-apply).
#pragma once

#include <memory>
#include <string>

#include "game/ads/center/ADBase.h"
#include "game/ads/center/ADMgr.h"

namespace TarvoBasic::AD {

class ADCenter;

class ADOuterwear {
 public:
  virtual ~ADOuterwear() = default;

  const std::string& ADId() const { return ADPlayer->Id(); }
  ADType GetADType() const { return admgr ? admgr->GetADType(ADId()) : ADType::None; }
  bool IsPlaying() const { return ADPlayer->IsPlaying(); }
  bool CanPlay() const { return ADPlayer->CanPlay(); }

  virtual void Init(std::shared_ptr<ADBase> ad) { ADPlayer = std::move(ad); }
  virtual void Play() { ADPlayer->Play(); }
  virtual void Close() {}
  virtual void OnUnload() { ADPlayer->Unload(); }

  int Id = -1;
  ADCenter* adcenter = nullptr;
  std::shared_ptr<ADMgr> admgr;
  std::shared_ptr<ADBase> ADPlayer;
};

class ADOuterwear_RewardedVideo : public ADOuterwear {};
class ADOuterwear_InterstitialVideo : public ADOuterwear {};
class ADOuterwear_Interstitial : public ADOuterwear {};

class ADOuterwear_Banner : public ADOuterwear {
 public:
  void Close() override;
};

class ADOuterwear_Native : public ADOuterwear {
 public:
  void Play() override;
  void Close() override;
};

}  // namespace TarvoBasic::AD
