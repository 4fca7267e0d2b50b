/*
 * Turns the game's ad requests into calls on the native ad facade. PlayRewardAD first asks whether
 * an ad is ready, then PlayeRewardAD binds the callbacks to the request's events before sending
 * it, so the answer comes back through those handlers.
 */
#include "game/ads/ADMgr_TJAD.h"

#include <utility>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/sdk/ADS.h"

void ADMgr_TJAD::PlayBanner() {
  engine::Log::Info("PlayBanner");
  TJ::ADS::Param param;
  param.place = TJ::ADS::Place::BOTTOM | TJ::ADS::Place::CENTER;  // 81
  TJ::ADS::Api::ShowBanner(param);
}

void ADMgr_TJAD::PlayInsAD() {
  engine::Log::Info("PlayInsAD");
  TJ::ADS::Api::ShowNormal(TJ::ADS::Param{});
}

void ADMgr_TJAD::Play30sInsAD() {
  auto now = static_cast<float>(engine::Time::RealtimeSinceStartup());
  // ints30Timer starts at 0, so a call at 12 s is refused (12 - 0 < 30), while one at 31 s plays
  // and blocks others until 61 s. A refused call leaves the timer as it was.
  if (now - ints30Timer < kInterstitialInterval) return;
  PlayInsAD();
  ints30Timer = now;
}

void ADMgr_TJAD::PlayeRewardAD(std::function<void()> rewardCallBack, std::function<void()> FailCallBack) {
  TJ::ADS::Param param;
  param.cbi->Add(TJ::EventType::Reward, [reward = std::move(rewardCallBack)] {
    engine::Log::Info("发放奖励");
    if (reward) reward();
  });
  // The answer may come after this front is gone: the handler keeps its own copy of the tip.
  param.cbi->Add(TJ::EventType::NoAds, [tip = adTip, fail = std::move(FailCallBack)] {
    engine::Log::Info("没有广告");
    if (fail) fail();
    if (tip) tip();
  });
  TJ::ADS::Api::ShowReward(param);
}

void ADMgr_TJAD::PlayRewardAD(std::function<void()> success, std::function<void()> fail) {
  if (isLoad()) {
    PlayeRewardAD(std::move(success), std::move(fail));
    return;
  }
  ShowTip();
  engine::Log::Debug("loadfail");
}

bool ADMgr_TJAD::isLoad() const { return TJ::ADS::Api::exist(); }

void ADMgr_TJAD::ShowTip() const {
  if (adTip) adTip();
}
