/*
 * Drives the ad center through an in-memory network and checks what each request leads to. The
 * tests play the network's part themselves by calling OnLoadOver, OnShow, PlayResult or OnClose on
 * the units. What the center asked for is read from NetJournal, and what it reported back from
 * stats, results and loads. Answers given on the main thread take effect at once, while those from
 * another thread wait for the manager's next OnUpdate. The last test runs DalayDo alone against
 * the engine clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/time/Time.h"
#include "game/ads/center/DalayDo.h"
#include "game/ads/center/MSynchronizationContext.h"
#include "tests/game/ads/TestNetwork.h"

using namespace test;
using engine::Time;

namespace {

class ADMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    MSynchronizationContext::Instance();  // first touched here, on the main thread
    // Must come before Creat, which finds the manager by its registered name. The id "both" stands
    // under two kinds to give GetADType a conflict to settle.
    InstallTestNetwork({{ADType::RewardedVideo, {"rv1", "both"}},
                        {ADType::Interstitial, {"is1"}},
                        {ADType::Banner, {"bn1", "both"}}});
    mgr = ADMgr::Creat(ADMgrType::ADMOB);
    ASSERT_TRUE(mgr);
    mgr->OnStatistic = [this](ADMgrType, ADType t, const std::string& id, int v) {
      stats.push_back(std::to_string(static_cast<int>(t)) + ":" + id + ":" + std::to_string(v));
    };
  }
  void TearDown() override { UninstallTestNetwork(); }

  // Creates a unit whose outcomes go into results and loads, with an empty error text stored as
  // ok. The id must be configured and not in use, because CreatAD returns null otherwise.
  std::shared_ptr<ADBase> Unit(ADType t, const std::string& id) {
    auto u = mgr->CreatAD(t, id);
    u->OnResult = [this](const std::string& e) { results.push_back(e.empty() ? "ok" : e); };
    u->OnLoadOverCall = [this](ADBase&, const std::string& e) { loads.push_back(e.empty() ? "ok" : e); };
    return u;
  }

  std::shared_ptr<ADMgr> mgr;
  std::vector<std::string> stats, results, loads;
};

TEST_F(ADMgrTest, CreatFindsManagerAndUnitsByNameOnly) {
  EXPECT_EQ(ADMgr::Creat(ADMgrType::Union), nullptr);
  EXPECT_EQ(mgr->GetADType("both"), ADType::Banner);  // listed under two kinds: the higher wins
  EXPECT_EQ(mgr->GetADType("nope"), ADType::None);
  EXPECT_EQ(mgr->CreatAD(ADType::Native), nullptr);  // no configured entry of that kind
  // The entry is1 stays configured here, so the null below comes from the missing class name
  // alone.
  ADUnitRegistry::Unregister("TarvoBasic.AD.ADInterstitial_ADMOB");
  EXPECT_EQ(mgr->CreatAD(ADType::Interstitial, "is1"), nullptr);

  auto first = mgr->CreatAD(ADType::RewardedVideo);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Id(), "rv1");
  EXPECT_EQ(mgr->CreatAD(ADType::RewardedVideo, "rv1"), nullptr);  // entry in use
  // The variable first still holds the unit to the end of the test, so it is the unload that frees
  // the entry and not the unit's destruction.
  first->Unload();
  mgr->OnUpdate();
  EXPECT_TRUE(mgr->Items().empty());
  EXPECT_TRUE(mgr->CreatAD(ADType::RewardedVideo, "rv1"));  // freed by the unload
}

TEST_F(ADMgrTest, LoadAndPlayStatesStepsAndOutcomes) {
  auto rv = std::static_pointer_cast<ADRewardedVideo>(Unit(ADType::RewardedVideo, "rv1"));
  rv->Play();  // not loaded: nothing at all
  EXPECT_TRUE(NetJournal().empty());
  EXPECT_TRUE(results.empty());

  rv->Load();
  rv->Load();  // while loading: nothing
  EXPECT_EQ(NetJournal(), std::vector<std::string>{"load rv1"});
  rv->OnLoadOver("");
  rv->Load();  // loaded: answers at once, no new statistic
  EXPECT_EQ(loads, (std::vector<std::string>{"ok", "ok"}));

  rv->Play();
  rv->Play();  // the first consumed the loaded state
  EXPECT_EQ(std::count(NetJournal().begin(), NetJournal().end(), "play rv1"), 1);
  rv->OnClose();  // closed before completion
  rv->Load();
  rv->OnLoadOver("");
  rv->Play();
  rv->PlayResult(true);
  rv->OnClose();
  rv->OnClose();  // not playing any more: nothing
  EXPECT_EQ(results, (std::vector<std::string>{"no play complete", "ok"}));
  // The round closed early stops at step 2; the completed one goes on to 3. The Load on an already
  // loaded unit adds no step.
  EXPECT_EQ(stats, (std::vector<std::string>{"1:rv1:0", "1:rv1:1", "1:rv1:2", "1:rv1:0", "1:rv1:1", "1:rv1:2",
                                             "1:rv1:3"}));

  auto is = Unit(ADType::Interstitial, "is1");
  is->Load();
  is->OnLoadOver("no fill");
  EXPECT_EQ(loads.back(), "no fill");
  EXPECT_FALSE(is->CanPlay());
  is->Load();
  is->OnLoadOver("");
  is->Play();
  // An empty error would read as success in OnResult, so the center has to put ShowFail in its
  // place.
  is->OnShowFail("");
  EXPECT_EQ(results.back(), "ShowFail");
  EXPECT_FALSE(is->IsPlaying());
}

TEST_F(ADMgrTest, LoadWithoutAnswerIsGivenUpAfterTenMinutes) {
  auto u = Unit(ADType::Interstitial, "is1");
  u->Load();
  // The load began at 0 after Time::Reset, so 599 and 601 lie on either side of the 600 second
  // limit. Giving up is silent: loads stays empty.
  Time::SetRealtime(599);
  mgr->OnUpdate();
  EXPECT_EQ(u->LoadState(), ADBase::LoadStateTypt::Loading);
  Time::SetRealtime(601);
  mgr->OnUpdate();
  EXPECT_EQ(u->LoadState(), ADBase::LoadStateTypt::NoFile);
  EXPECT_TRUE(loads.empty());
}

TEST_F(ADMgrTest, ResultsFromOtherThreadsArriveAtNextUpdateInOrder) {
  auto a = Unit(ADType::Interstitial, "is1");
  auto b = std::static_pointer_cast<ADRewardedVideo>(Unit(ADType::RewardedVideo, "rv1"));
  for (auto& u : std::vector<std::shared_ptr<ADBase>>{a, b}) {
    u->Load();
    u->OnLoadOver("");
    u->Play();
  }
  std::thread network([&] {
    a->OnShowFail("timeout");
    b->PlayResult(true);
    b->OnClose();
  });
  network.join();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(a->IsPlaying() && b->IsPlaying());  // nothing changed off the main thread
  mgr->OnUpdate();
  EXPECT_EQ(results, (std::vector<std::string>{"timeout", "ok"}));
  EXPECT_FALSE(a->IsPlaying() || b->IsPlaying());
}

// A network answering on its own thread while the main thread updates: every answer,
// statistic and outcome takes effect on the main thread (the ThreadSanitizer run checks
// that nothing else is shared).
TEST_F(ADMgrTest, NetworkThreadAnswersTakeEffectOnTheMainThread) {
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> where;
  mgr->OnStatistic = [&](ADMgrType, ADType, const std::string&, int) {
    where.push_back(std::this_thread::get_id());
  };
  auto is = std::static_pointer_cast<ADInterstitial>(Unit(ADType::Interstitial, "is1"));
  is->OnLoadOverCall = [&](ADBase&, const std::string&) { where.push_back(std::this_thread::get_id()); };
  is->OnResult = [&](const std::string&) { where.push_back(std::this_thread::get_id()); };
  auto bn = std::static_pointer_cast<ADBanner>(Unit(ADType::Banner, "bn1"));
  is->Load();
  bn->Load();
  bn->OnLoadOver("");
  bn->Play();

  std::atomic<bool> done{false};
  std::thread network([&] {
    for (int i = 0; i < 200; ++i) {
      is->OnLoadOver("");
      is->PlayResult(true);
      is->OnClose();
      bn->OnShow();
      bn->OnLoadOver("");
    }
    done = true;
  });
  while (!done) {
    mgr->OnUpdate();
    if (is->CanPlay()) is->Play();
    if (bn->IsPlaying()) Time::SetRealtime(Time::RealtimeSinceStartup() + 11);  // let the banner refresh
  }
  network.join();
  // Takes in answers posted after the loop's last update; the join before it ensures that no more
  // can come.
  mgr->OnUpdate();
  // Without this check the count below would also match on an empty list, 0 against 0.
  ASSERT_FALSE(where.empty());
  EXPECT_EQ(std::count(where.begin(), where.end(), main), static_cast<std::ptrdiff_t>(where.size()));
}

TEST_F(ADMgrTest, BannerReportsOnShowAndRefreshesAtMostEveryTenSeconds) {
  auto bn = std::static_pointer_cast<ADBanner>(Unit(ADType::Banner, "bn1"));
  bn->Load();
  bn->OnLoadOver("");
  bn->Play();
  bn->OnShow();
  EXPECT_EQ(results, std::vector<std::string>{"ok"});  // while still on screen

  NetJournal().clear();
  Time::SetRealtime(1);
  mgr->OnUpdate();  // first frame after the show: reload
  EXPECT_EQ(NetJournal(), std::vector<std::string>{"load bn1"});
  bn->OnLoadOver("");  // loaded while playing: shown in place, the rule is not told
  EXPECT_EQ(NetJournal(), (std::vector<std::string>{"load bn1", "play bn1"}));
  EXPECT_EQ(loads, std::vector<std::string>{"ok"});

  // The last reload was at 1, so 10.5 is 9.5 seconds later and too soon, while 11.5 is 10.5
  // seconds later and due.
  Time::SetRealtime(10.5);
  mgr->OnUpdate();
  EXPECT_EQ(NetJournal().size(), 2u);
  Time::SetRealtime(11.5);
  mgr->OnUpdate();
  EXPECT_EQ(NetJournal().back(), "load bn1");

  std::static_pointer_cast<ADBanner>(bn)->Close();
  EXPECT_FALSE(bn->IsPlaying());
  EXPECT_EQ(results.back(), "ok");
}

TEST(DalayDoTest, FrameAndSecondDelays) {
  Time::Reset();
  DalayDo d;
  std::vector<std::string> ran;
  // Works like a count lowered once per walk: 2 becomes 1 in the first OnUpdata and 0 in the
  // second, where it runs. A count of 1 added during a walk is lowered in that same walk, so
  // nested runs at once.
  d.DoFrame(2, [&] { ran.push_back("f2"); });
  d.DoFrame(0, [&] {
    ran.push_back("f0");
    d.DoFrame(1, [&] { ran.push_back("nested"); });  // appended during the walk: same walk
  });
  d.DoSecond(0.5f, [&] { ran.push_back("s"); });
  d.OnUpdata();
  EXPECT_EQ(ran, (std::vector<std::string>{"f0", "nested"}));
  d.OnUpdata();
  EXPECT_EQ(ran.back(), "f2");
  // The clock has not moved until now, so the two walks above leave the 0.5 second action waiting.
  Time::BeginFrame(0.6f, 0.6);
  d.OnUpdata();
  EXPECT_EQ(ran.back(), "s");
  EXPECT_EQ(d.Pending(), 0u);
}

}  // namespace
