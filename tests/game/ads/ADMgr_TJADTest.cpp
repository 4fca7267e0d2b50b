/*
 * Checks that calls on ADMgr_TJAD turn into the expected native calls and that native answers come
 * back as callbacks. AnswerWith is set before the ad is asked for, and the answer arrives when
 * app.Frame runs. Callbacks and tips share the list seen, which therefore also shows their order.
 * The desktop variant grants the reward without any native call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/ads/ADMgr_TJAD.h"
#include "tests/game/sdk/SdkFixture.h"

namespace {

class AdFront : public test::SdkFixture {
 protected:
  // At 10 frames per second a frame takes 0.1 s, which lets RunUntil stop at 59.9.
  explicit AdFront(bool android = true) : SdkFixture(android, /*fps=*/10) {
    ads.adTip = [this] { seen.push_back("tip"); };
  }
  // Runs frames until real time since start-up reaches `seconds`.
  void RunUntil(double seconds) {
    while (engine::Time::RealtimeSinceStartup() < seconds - 1e-6) app.Frame();
  }
  std::vector<std::string> seen;
  ADMgr_TJAD ads;
};

TEST_F(AdFront, BannerGoesBottomCentredAndInterstitialWithoutHandlers) {
  ads.PlayBanner();
  EXPECT_EQ(OnlyArg("ShowBanner")["place"], 81);
  ads.PlayInsAD();
  engine::OrderedJson normal = OnlyArg("ShowNormal");
  EXPECT_EQ(normal["place"], 0);
  EXPECT_EQ(log.Matching("PlayBanner").size(), 1u);
  EXPECT_EQ(log.Matching("PlayInsAD").size(), 1u);
}

// The call at start-up is refused, 30 shows, 40 and 59.9 are only 10 and 29.9 s later, and 60
// shows again because exactly 30 s is enough. ints30Timer then holds the time of that last show.
TEST_F(AdFront, RateLimitedInterstitialShowsAtMostOncePerThirtySecondsOfRealTime) {
  ads.Play30sInsAD();  // within the first 30 s after start-up
  RunUntil(30);
  ads.Play30sInsAD();
  RunUntil(40);
  ads.Play30sInsAD();
  RunUntil(59.9);
  ads.Play30sInsAD();
  RunUntil(60);
  ads.Play30sInsAD();
  EXPECT_EQ(native->CallsOf("ShowNormal").size(), 2u);
  EXPECT_FLOAT_EQ(ads.ints30Timer, 60.0f);
}

TEST_F(AdFront, RewardArrivesByNativeAnswer) {
  AnswerWith("tj.ADS.ExApi", "ShowReward", "Reward");
  ads.PlayeRewardAD([&] { seen.push_back("reward"); }, [&] { seen.push_back("fail"); });
  app.Frame();
  EXPECT_EQ(seen, std::vector<std::string>{"reward"});
  EXPECT_EQ(log.Matching("发放奖励").size(), 1u);
}

TEST_F(AdFront, NoAdsRunsTheFailureActionThenTheTipEvenWithoutOne) {
  AnswerWith("tj.ADS.ExApi", "ShowReward", "NoAds");
  ads.PlayeRewardAD([&] { seen.push_back("reward"); }, [&] { seen.push_back("fail"); });
  app.Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"fail", "tip"}));
  ads.PlayeRewardAD([&] { seen.push_back("reward"); });
  app.Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"fail", "tip", "tip"}));
  EXPECT_EQ(log.Matching("没有广告").size(), 2u);
}

// Closing gives no tip either, since that would also land in seen.
TEST_F(AdFront, AVideoClosedWithoutRewardRunsNeitherCallback) {
  AnswerWith("tj.ADS.ExApi", "ShowReward", "Close");
  ads.PlayeRewardAD([&] { seen.push_back("reward"); }, [&] { seen.push_back("fail"); });
  app.Frame();
  EXPECT_TRUE(seen.empty());
}

TEST_F(AdFront, ShellOperationAsksWhetherAnAdIsLoadedFirst) {
  native->Returns("tj.ADS.ExApi", "Exist", false);
  // PlayRewardAD, unlike PlayeRewardAD, asks Exist first; on false it gives only the tip, leaves
  // the failure callback alone and needs no frame to do so.
  ads.PlayRewardAD([&] { seen.push_back("reward"); }, [&] { seen.push_back("fail"); });
  EXPECT_EQ(seen, std::vector<std::string>{"tip"});
  EXPECT_TRUE(native->CallsOf("ShowReward").empty());
  EXPECT_EQ(log.Matching("loadfail").size(), 1u);

  native->Returns("tj.ADS.ExApi", "Exist", true);
  ads.PlayRewardAD([&] { seen.push_back("reward"); });
  EXPECT_EQ(native->CallsOf("ShowReward").size(), 1u);
}

class DesktopAdFront : public AdFront {
 protected:
  DesktopAdFront() : AdFront(/*android=*/false) {}
};

TEST_F(DesktopAdFront, RewardIsGrantedAtOnce) {
  ads.PlayeRewardAD([&] { seen.push_back("reward"); });
  EXPECT_EQ(seen, std::vector<std::string>{"reward"});
  EXPECT_TRUE(native->calls.empty());
}

}  // namespace
