/*
 * Drives the ad center against a test network whose answers are given by hand. A test calls Load,
 * Play or Close with a rule number, then fires the callbacks of the ad unit behind it, such as
 * OnLoadOver, OnShow and OnClose, and compares the journal of network calls with the messages the
 * center reported. Rules come from a registered text asset, or, in the download fixture, from a
 * loopback HTTP server, where OnUpdate has to be pumped until the answer is handled. The clock and
 * the installed network are shared static state, so set-up and tear-down restore them.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "game/ads/center/ADCenter.h"
#include "game/ads/center/ADPlayHelper.h"
#include "game/ads/center/MSynchronizationContext.h"
#include "game/sdk/ICMgr.h"
#include "tests/game/ads/TestNetwork.h"
#include "tests/game/net/LogChannels.h"
#include "tests/game/net/LoopbackServer.h"
#include "tests/support/LogCapture.h"

using namespace test;
using engine::Time;

namespace {

// Entries 1, 2: rewarded videos; 3: an interstitial; 4: a banner.
// Rules: 10 -> [1, 2] with a 5 s cool-down; 20 -> [3]; 30 -> [4]; 40 -> [99] (unknown).
const char* kRules = R"({
  "ADInfo": [
    {"Id": 1, "ADMgrType": 0, "ADId": "rv1"},
    {"Id": 2, "ADMgrType": 0, "ADId": "rv2", "Extra": true},
    {"Id": 3, "ADMgrType": 0, "ADId": "is1"},
    {"Id": 4, "ADMgrType": 0, "ADId": "bn1"}
  ],
  "RuleInfo": [
    {"Id": 10, "Ads": [1, 2], "PlayDur": 5},
    {"Id": 20, "Ads": [3], "PlayDur": 0},
    {"Id": 30, "Ads": [4], "PlayDur": 0},
    {"Id": 40, "Ads": [99], "PlayDur": 0}
  ]})";

class ADCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cool-down test moves the realtime clock, and without a reset that time would carry over
    // into the next test.
    Time::Reset();
    MSynchronizationContext::Instance();
    InstallTestNetwork({{ADType::RewardedVideo, {"rv1", "rv2"}},
                        {ADType::Interstitial, {"is1"}},
                        {ADType::Banner, {"bn1"}}});
    // Registered under the name the center looks up for its local rules, so it must be in place
    // before the first request.
    engine::Assets::Register(ADCenter::LocalCfg, engine::TextAsset{kRules});
  }
  void TearDown() override {
    UninstallTestNetwork();
    engine::Assets::Unregister(ADCenter::LocalCfg);
  }

  // Records reports as "load <rule> <error>" or "play <rule> <error>". Success has an empty error,
  // which is why expected strings such as "load 10 " end in a space.
  void Watch(ADCenter& c) {
    c.OnLoadResult.Add(
        [this](int id, const std::string& e) { said.push_back("load " + std::to_string(id) + " " + e); });
    c.OnResult.Add(
        [this](int id, const std::string& e) { said.push_back("play " + std::to_string(id) + " " + e); });
  }
  // Dereferences the lookup directly, so the id must belong to the configuration already applied.
  // Center tests therefore call Load or InitLocalConfig first.
  static ADBase& Unit(ADCenter& c, const std::string& id) { return *c.GetADOByADId(id)->ADPlayer; }

  test::LibraryChannels channels;
  std::vector<std::string> said;
};

TEST_F(ADCenterTest, WithoutNetworksEveryRequestAnswersNoRule) {
  UninstallTestNetwork();
  engine::Assets::Unregister(ADCenter::LocalCfg);
  LogCapture log;
  ADCenter center;
  Watch(center);
  center.Load(10);
  center.Play(10);
  center.Close(10);
  // Three requests give two messages: closing an unknown rule reports nothing. The missing file is
  // logged once, not once per request.
  EXPECT_EQ(said, (std::vector<std::string>{"load 10 no rule", "play 10 no rule"}));
  EXPECT_EQ(log.Matching("[sys]InitLocalConfig NO File:ADRuleCfg_Android").size(), 1u);
}

TEST_F(ADCenterTest, TextThatIsNotAConfigurationIsLoggedAndCountsAsEmpty) {
  // The texts fail at different depths: no JSON at all, a root that is no object, a list that is
  // no array, and a number field holding a string.
  for (const char* text : {"{not json", "[1, 2]", R"({"ADInfo": 5})", R"({"ADInfo": [{"Id": "x"}]})"}) {
    SCOPED_TRACE(text);
    engine::Assets::Register(ADCenter::LocalCfg, engine::TextAsset{text});
    LogCapture log;
    ADCenter center;
    Watch(center);
    said.clear();
    center.Load(10);
    EXPECT_EQ(said, std::vector<std::string>{"load 10 no rule"});
    EXPECT_EQ(log.Matching("ADRule config from ADRuleCfg_Android is not valid").size(), 1u);
    // A configuration is set even though the text was refused, just without entries. A failed
    // download, by contrast, leaves it null.
    ASSERT_TRUE(center.m_cfg());
    EXPECT_TRUE(center.m_cfg()->ADInfo.empty());
  }
}

TEST_F(ADCenterTest, RuleLoadReportsFirstSuccessOrLastErrorOnce) {
  ADCenter center;
  Watch(center);
  center.Load(40);  // its only entry is unknown: no such rule
  EXPECT_EQ(said, std::vector<std::string>{"load 40 no rule"});
  // Rule 40 lost its sole entry and was dropped, which leaves 10, 20 and 30.
  ASSERT_EQ(center.rules().size(), 3u);

  said.clear();
  center.Load(10);
  // A single Load starts all the units of the rule, in the order they are listed.
  EXPECT_EQ(NetJournal(), (std::vector<std::string>{"load rv1", "load rv2"}));
  // The first failure is held back while rv2 is still pending. When that fails too, the rule
  // reports the last error, "timeout", and has no current unit.
  Unit(center, "rv1").OnLoadOver("no fill");
  Unit(center, "rv2").OnLoadOver("timeout");
  EXPECT_EQ(said, std::vector<std::string>{"load 10 timeout"});
  EXPECT_EQ(center.GetRule(10)->cur, nullptr);

  // One failing and one succeeding, in either order: success with the one that loaded.
  for (bool failFirst : {true, false}) {
    said.clear();
    center.Load(10);
    // When the failure comes first, the rule keeps waiting for rv2. When it comes second, success
    // has already been reported and the late error must add no message.
    if (failFirst) Unit(center, "rv1").OnLoadOver("no fill");
    Unit(center, "rv2").OnLoadOver("");
    if (!failFirst) Unit(center, "rv1").OnLoadOver("no fill");
    EXPECT_EQ(said, std::vector<std::string>{"load 10 "});
    ASSERT_TRUE(center.GetRule(10)->cur);
    EXPECT_EQ(center.GetRule(10)->cur->ADId(), "rv2");
  }
}

TEST_F(ADCenterTest, PlayCoolDownAndNoLoad) {
  ADCenter center;
  Watch(center);
  center.Play(10);
  EXPECT_EQ(said.back(), "play 10 ADRule no load");

  center.Load(10);
  Unit(center, "rv1").OnLoadOver("");
  NetJournal().clear();
  center.Play(10);
  EXPECT_EQ(NetJournal(), std::vector<std::string>{"play rv1"});
  // The cast relies on rv1 being installed as a rewarded video. The reward result is delivered
  // first and the closing afterwards, and after both the rule reports success and is no longer
  // playing.
  static_cast<ADRewardedVideo&>(Unit(center, "rv1")).PlayResult(true);
  Unit(center, "rv1").OnClose();
  EXPECT_EQ(said.back(), "play 10 ");
  EXPECT_FALSE(center.GetRule(10)->isPlaying);

  center.Load(10);
  Unit(center, "rv2").OnLoadOver("");
  NetJournal().clear();
  // The first play happened at time 0 and the rule has a 5 s cool-down, so 4.9 is refused and 5.1
  // is let through.
  Time::SetRealtime(4.9);
  center.Play(10);
  EXPECT_EQ(said.back(), "play 10 ADRule In CD");
  EXPECT_TRUE(NetJournal().empty());  // the unit was not touched
  Time::SetRealtime(5.1);
  center.Play(10);
  // The refused attempt did not use up the loaded unit: rv2 plays without another Load.
  EXPECT_EQ(NetJournal().back(), "play rv2");
}

TEST_F(ADCenterTest, BannerRuleReportsShowThenCloseAndForgetsItsUnit) {
  ADCenter center;
  Watch(center);
  center.Load(30);
  Unit(center, "bn1").OnLoadOver("");
  center.Play(30);
  Unit(center, "bn1").OnShow();
  EXPECT_TRUE(center.GetRule(30)->isPlaying);  // still on screen
  center.Close(30);
  // A banner reports success when it is shown, and closing it reports a second time, hence two
  // equal play messages.
  EXPECT_EQ(said, (std::vector<std::string>{"load 30 ", "play 30 ", "play 30 "}));
  EXPECT_FALSE(center.GetRule(30)->cur);
  EXPECT_FALSE(Unit(center, "bn1").IsPlaying());
}

TEST_F(ADCenterTest, ReapplyKeepsSurvivingUnitsDropsOthersAndRebuildsRules) {
  LogCapture log;
  ADCenter center;
  // Applies the local rules directly, so there are units to compare before any request is made.
  center.InitLocalConfig();
  auto rv1 = center.GetADOByADId("rv1");
  // Holds on to the unit itself so that its flag can still be read after the center has dropped
  // it.
  auto is1Unit = center.GetADOByADId("is1")->ADPlayer;

  std::string error;
  // Two entries share number 7 and "ghost" is unknown to the installed network, so one file covers
  // a duplicate, a missing ad and, by leaving out is1, a removal.
  auto next = ADCenterConfig::FromJson(R"({
    "ADInfo": [
      {"Id": 7, "ADMgrType": 0, "ADId": "rv1"},
      {"Id": 7, "ADMgrType": 0, "ADId": "bn1"},
      {"Id": 8, "ADMgrType": 0, "ADId": "ghost"}
    ],
    "RuleInfo": [{"Id": 11, "Ads": [7, 8], "PlayDur": 1}]})",
                                       error);
  ASSERT_TRUE(next) << error;
  center.LoadCfg(*next);

  EXPECT_EQ(center.GetADOByADId("rv1"), rv1);  // same wrapper and unit, new number
  EXPECT_EQ(rv1->Id, 7);
  EXPECT_EQ(log.Matching("[sys]adIDic contain:7").size(), 1u);
  EXPECT_EQ(log.Matching("[sys]NO AD:ghost").size(), 1u);
  EXPECT_FALSE(center.GetADOByADId("is1"));
  EXPECT_TRUE(is1Unit->Flagged());
  EXPECT_FALSE(center.GetRule(10));
  ASSERT_TRUE(center.GetRule(11));
  // Entry 8 was never created, so the rule keeps one ad out of two.
  ASSERT_EQ(center.GetRule(11)->Ads.size(), 1u);
  EXPECT_EQ(center.GetRule(11)->Ads[0], rv1);  // the first holder of number 7

  // A configuration naming no network of ours drops the manager.
  center.LoadCfg(ADCenterConfig{});
  EXPECT_TRUE(center.ADMgrs().empty());
  EXPECT_TRUE(center.ados().empty());
}

// A back-end of the analytics fan-out standing for the Halden service.
struct HaldenBackend : InformationCollection::ICMgrBase {
  std::vector<std::string>* keys = nullptr;
  InformationCollection::IcSdkEnum GetIcSdkEnum() const override {
    return InformationCollection::IcSdkEnum::Halden;
  }
  void Init(const InformationCollection::ICConfigBase&) override {}
  void SendEvent(const std::string& key) override { keys->push_back(key); }
  void SendEvent(const std::string&, const std::string&) override {}
  void SendEvent(const std::string&, const InformationCollection::EventDict&) override {}
};

// Each step of a unit becomes a key; without a sink of its own the center sends them to
// the analytics fan-out.
TEST_F(ADCenterTest, StatisticsBecomeAnalyticsKeys) {
  // The keys differ in their last number, which runs from 0 to 3 over the four calls in playOnce.
  const std::vector<std::string> expected = {"A--D--S+0+3+is1+0", "A--D--S+0+3+is1+1", "A--D--S+0+3+is1+2",
                                             "A--D--S+0+3+is1+3"};
  auto playOnce = [](ADCenter& center) {
    center.Load(20);
    Unit(center, "is1").OnLoadOver("");
    center.Play(20);
    Unit(center, "is1").OnClose();
  };
  std::vector<std::string> keys;
  {
    // With a sink passed in, the keys go there; the second half builds a center without one and
    // expects the same list from the fan-out.
    ADCenter center(std::nullopt, [&](const std::string& k) { keys.push_back(k); });
    playOnce(center);
    EXPECT_EQ(keys, expected);
  }

  keys.clear();
  engine::GameObject* go = engine::GameObject::Create(InformationCollection::ICMgr::kObjectName);
  auto* fanOut = go->AddComponent<InformationCollection::ICMgr>();
  // The instance pointer is set by hand because no frame loop runs in this test.
  InformationCollection::ICMgr::_ins = fanOut;
  auto backend = std::make_unique<HaldenBackend>();
  // Set before the move, since the fan-out owns the back-end afterwards.
  backend->keys = &keys;
  fanOut->ICBases.push_back(std::move(backend));
  {
    ADCenter center;
    playOnce(center);
  }
  engine::DestroyImmediate(go);
  EXPECT_EQ(keys, expected);
}

TEST_F(ADCenterTest, PlayHelperChainsFollowUpsThatPassTheCheck) {
  ADCenter center;
  // The first rule is the main one and the others are follow-ups. OnCheck receives the position in
  // this list, so refusing position 1 skips rule 10.
  ADPlayHelper helper(center, {20, 10, 30});
  std::vector<std::string> out;
  helper.OnLoad = [&](const std::optional<std::string>& e) { out.push_back("load " + e.value_or("ok")); };
  helper.OnPlay = [&](const std::optional<std::string>& e) { out.push_back("play " + e.value_or("ok")); };
  helper.OnCheck = [](size_t position) { return position != 1; };  // refuse rule 10

  helper.Load();
  helper.Load();  // subscribed: nothing more
  EXPECT_EQ(std::count(NetJournal().begin(), NetJournal().end(), "load is1"), 1);
  // The banner has to be loaded as well, or rule 30 would have nothing to play after the main ad.
  for (auto id : {"is1", "bn1"}) Unit(center, id).OnLoadOver("");
  EXPECT_EQ(out, std::vector<std::string>{"load ok"});  // only the main rule's answer counts

  NetJournal().clear();
  helper.Play();
  Unit(center, "is1").OnClose();  // main succeeded: rule 30 plays, rule 10 skipped
  EXPECT_EQ(NetJournal(), (std::vector<std::string>{"play is1", "play bn1"}));
  // Closing the main ad has reported nothing yet. The play result arrives once the follow-up
  // banner is shown, and the helper then unsubscribes.
  EXPECT_TRUE(out.size() == 1);
  Unit(center, "bn1").OnShow();
  EXPECT_EQ(out.back(), "play ok");
  EXPECT_FALSE(helper.Subscribed());

  // A failed main load releases the helper and reports the error.
  ADPlayHelper second(center, {20});
  // Copies the first helper's callback, so both write into the same list.
  second.OnLoad = helper.OnLoad;
  second.Load();
  Unit(center, "is1").OnLoadOver("no fill");
  EXPECT_EQ(out.back(), "load no fill");
  EXPECT_FALSE(second.Subscribed());
}

// The rule file by HTTP: the next URL after a failure, the local file after the last.
class ADCenterDownloadTest : public ADCenterTest {
 protected:
  // Routes are added before the server starts, and the base set-up runs first so that the network
  // and the local rules exist for every center built here.
  void SetUp() override {
    ADCenterTest::SetUp();
    server.Http().Get("/Config/19/1/ADRuleCfg_Android.json",
                      [](const httplib::Request&, httplib::Response& res) {
                        res.set_content(R"({"ADInfo": [{"Id": 5, "ADMgrType": 0, "ADId": "is1"}],
                          "RuleInfo": [{"Id": 50, "Ads": [5], "PlayDur": 0}]})",
                                        "application/json");
                      });
    server.Http().Get("/broken.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>", "text/html");
    });
    server.Start();
  }
  // Stops the server and cancels outstanding requests before the base class removes the network
  // and the local rules.
  void TearDown() override {
    server.Stop();
    engine::Http::CancelAll();
    ADCenterTest::TearDown();
  }
  // OnUpdate is called while waiting because the center handles finished downloads there; without
  // it the condition would not come true.
  bool Pump(ADCenter& c, const std::function<bool()>& done) {
    return test::PumpUntil(done, [&] { c.OnUpdate(); });
  }
  std::string Refused() { return "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x.json"; }

  test::LoopbackServer server;
};

TEST_F(ADCenterDownloadTest, FailedUrlFallsThroughToTheNextOne) {
  LogCapture log;
  // Two kinds of failure come before the good URL: a refused connection, and a path with no route,
  // which the server answers with 404.
  ADCenter center(std::vector<std::string>{Refused(), server.Base() + "/missing.json",
                                           server.Base() + "/Config/19/1/ADRuleCfg_Android.json"});
  ASSERT_TRUE(Pump(center, [&] { return !center.Downloading(); }));
  EXPECT_TRUE(center.GetRule(50));
  EXPECT_FALSE(center.GetRule(10));  // the local file was never needed
  EXPECT_EQ(log.Matching("InitLocalConfig").size(), 0u);
}

TEST_F(ADCenterDownloadTest, LocalFileServesAfterTheLastUrlAndALaterDownloadReplacesIt) {
  ADCenter failing(std::vector<std::string>{Refused(), server.Base() + "/missing.json"});
  ASSERT_TRUE(Pump(failing, [&] { return !failing.Downloading(); }));
  // Running out of URLs does not load the local file by itself. That waits for the first request,
  // the Load below.
  EXPECT_FALSE(failing.m_cfg());
  failing.Load(10);
  EXPECT_TRUE(failing.GetRule(10));  // from ADRuleCfg_Android

  ADCenter late(std::vector<std::string>{server.Base() + "/Config/19/1/ADRuleCfg_Android.json"});
  late.Load(20);  // before the download finished: the local rules
  EXPECT_TRUE(late.GetRule(20));
  ASSERT_TRUE(Pump(late, [&] { return !late.Downloading(); }));
  EXPECT_TRUE(late.GetRule(50));
  // A download replaces the rules instead of merging them, so local rule 20 is gone once rule 50
  // arrives.
  EXPECT_FALSE(late.GetRule(20));
}

// An error page answered with 200 is a failed download: the rules in force stay and the
// next URL is asked.
TEST_F(ADCenterDownloadTest, DownloadedTextThatIsNotJsonKeepsTheRulesAndTriesTheNextUrl) {
  LogCapture log;
  std::string broken = server.Base() + "/broken.json";
  // The broken URL is listed twice so that a second download is still to come after the first bad
  // answer, which gives the test a moment to look at the rules in between.
  ADCenter center(
      std::vector<std::string>{broken, broken, server.Base() + "/Config/19/1/ADRuleCfg_Android.json"});
  Watch(center);
  center.Load(10);  // the local rules are in force before the download ends
  ASSERT_TRUE(center.GetRule(10));
  ASSERT_TRUE(Pump(
      center, [&] { return log.Matching("ADRule config from " + broken + " is not valid").size() == 1; }));
  EXPECT_TRUE(center.GetRule(10));  // still in force after the broken answer
  // Rule 10 was loaded but no unit has answered, so a rule still in force says "ADRule no load"; a
  // lost one would say "no rule".
  center.Play(10);
  EXPECT_EQ(said.back(), "play 10 ADRule no load");  // the rule, not "no rule"
  ASSERT_TRUE(Pump(center, [&] { return !center.Downloading(); }));
  EXPECT_EQ(log.Matching("ADRule config from " + broken + " is not valid").size(), 2u);
  EXPECT_TRUE(center.GetRule(50));  // the last URL's rules replaced the local ones

  ADCenter onlyBroken(std::vector<std::string>{broken});
  ASSERT_TRUE(Pump(onlyBroken, [&] { return !onlyBroken.Downloading(); }));
  EXPECT_FALSE(onlyBroken.m_cfg());  // nothing applied: the local file serves on first use
  onlyBroken.Load(20);
  EXPECT_TRUE(onlyBroken.GetRule(20));
}

}  // namespace
