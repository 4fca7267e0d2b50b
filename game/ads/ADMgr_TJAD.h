// The game's ad front over the native ad facade: the hall banner, interstitials (one of
// them limited to once per 30 s of real time) and rewarded videos. One instance for the
// whole run. The "ad not ready" tip belongs to the game shell, which sets adTip.
#pragma once

#include <functional>

class ADMgr_TJAD {
 public:
  static constexpr float kInterstitialInterval = 30;

  // Banner at the bottom, horizontally centred.
  void PlayBanner();
  void PlayInsAD();
  // An interstitial at most once per 30 s of real time, none in the first 30 s after start-up.
  void Play30sInsAD();
  // Shows a rewarded video: `rewardCallBack` runs when the reward is earned; when the
  // native side has no ad, `FailCallBack` (may be empty) runs and then the not-ready tip.
  void PlayeRewardAD(std::function<void()> rewardCallBack, std::function<void()> FailCallBack = {});
  // The shell's rewarded-video operation: plays when an ad is ready; otherwise shows the
  // not-ready tip and logs "loadfail", calling neither callback.
  void PlayRewardAD(std::function<void()> success, std::function<void()> fail = {});

  // Whether the native side has an ad ready.
  bool isLoad() const;

  // Real time of the last rate-limited interstitial.
  float ints30Timer = 0;
  // Shows the game shell's "广告未准备好" pop-up; nothing is shown while empty.
  std::function<void()> adTip;

 private:
  void ShowTip() const;
};
