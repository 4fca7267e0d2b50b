/*
 * Checks how analytics events travel from the game's event methods, through the manager built from
 * configuration assets, to each back-end. Recording back-ends write into a journal owned by the
 * running test, while the native back-end is observed through the fixture's recorded Java calls.
 * Tests register their assets first and then call ICMgr::Creat, which turns the enabled ones into
 * back-ends. The fixture also replaces process-wide logging state and asset registrations, and
 * undoes both when it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "game/core/XDebug.h"
#include "game/sdk/ICMgr.h"
#include "game/sdk/StatisticsManager.h"
#include "game/sdk/TJMgr.h"
#include "tests/game/sdk/SdkFixture.h"

namespace {

using InformationCollection::CurrencyEnum;
using InformationCollection::ICMgr;
using InformationCollection::IcSdkEnum;

// A back-end that writes what it receives into a shared journal, tagged with its name.
struct Journal {
  std::vector<std::string> lines;
};
// Set for the lifetime of one test and null otherwise; back-ends check it before writing.
Journal* journal = nullptr;

class RecordingConfig : public InformationCollection::ICConfigBase {
 public:
  // Must equal the name given to RegisterBackend in the fixture, since this string links a config
  // to the back-end it creates.
  std::string IcMgrPath() const override { return "Test.RecordingMgr"; }
  std::string name;
  int32_t bits = 0;
};

class RecordingMgr : public InformationCollection::ICMgrBase {
 public:
  // The bits come from the config, so one class can play any SDK in the mask tests.
  IcSdkEnum GetIcSdkEnum() const override { return static_cast<IcSdkEnum>(bits_); }
  // The cast requires a RecordingConfig. That holds because RecordingConfig is the type that names
  // this back-end in IcMgrPath.
  void Init(const InformationCollection::ICConfigBase& config) override {
    auto& c = static_cast<const RecordingConfig&>(config);
    name_ = c.name;
    bits_ = c.bits;
  }
  void SendEvent(const std::string& key) override { Add("key " + key); }
  void SendEvent(const std::string& key, const std::string& value) override {
    Add("kv " + key + "=" + value);
  }
  void SendEvent(const std::string& eventName, const InformationCollection::EventDict& dict) override {
    // Records the entry count and not the contents: {x:1, y:2} sent as "d" reads "dict d 2".
    Add("dict " + eventName + " " + std::to_string(dict.size()));
  }
  // The price is left out of the line and the currency is written as its integer, so EUR shows up
  // as 2.
  void BuyEvent(const std::string& commodity, float, CurrencyEnum currency) override {
    Add("buy " + commodity + " " + std::to_string(static_cast<int>(currency)));
  }
  // Counted apart from the journal, so running frames does not add lines to the exact journal
  // comparisons.
  void OnUpdate() override { ++updates; }
  void Close() override { Add("close"); }
  void OnApplicationPause(bool pause) override { Add(pause ? "pause" : "resume"); }
  int updates = 0;

 private:
  void Add(const std::string& line) {
    if (journal) journal->lines.push_back(name_ + " " + line);
  }
  std::string name_;
  int32_t bits_ = 0;
};

void Register(const std::string& key, engine::Json value) {
  engine::Assets::Register(key, engine::ConfigAsset{std::move(value)});
}

class AnalyticsTest : public test::SdkFixture {
 protected:
  // The logging state is copied in the initializer list, before the body adds a channel and
  // changes the active mask.
  AnalyticsTest() : savedChannels_(XDebug::keyDic), savedState_(XDebug::curState) {
    // Whole-game tests earlier in the same process leave the game's own back-ends registered.
    for (const std::string& key : engine::Assets::Keys()) {
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      if (key.rfind("InformationCollection/", 0) == 0) engine::Assets::Unregister(key);
    }
    XDebug::AddKeyInfo(StatisticsManager::kStatisticsChannel, "Statistics");
    // Turns on all 32 channel bits, so the tests that search the log for "[Statistics]" can find
    // their lines.
    XDebug::SetLogActive(0xFFFFFFFFu);
    journal = &seen;
    ICMgr::RegisterBackend("Test.RecordingMgr", [] { return std::make_unique<RecordingMgr>(); });
    // Absent fields fall back to an empty name and zero bits.
    ICMgr::RegisterConfigType("Test.RecordingConfig", [](const engine::Json& j) {
      auto c = std::make_unique<RecordingConfig>();
      c->name = engine::JsonField(j, "name", "");
      c->bits = engine::JsonField<int32_t>(j, "bits", 0);
      return c;
    });
  }
  ~AnalyticsTest() override {
    for (const std::string& key : keys_) engine::Assets::Unregister(key);
    // Members of this class are destroyed before the base's app. Clearing the pointer here keeps a
    // back-end called during the app's teardown from writing into the dead journal.
    journal = nullptr;
    XDebug::keyDic = savedChannels_;
    XDebug::curState = savedState_;
  }
  // Call before ICMgr::Creat. The full key is remembered in keys_ so that the destructor
  // unregisters it, even when the test stops early on an ASSERT.
  void Backend(const std::string& key, const std::string& name, IcSdkEnum bits, bool enabled = true) {
    keys_.push_back("InformationCollection/" + key);
    Register(keys_.back(), {{"type", "Test.RecordingConfig"},
                            {"isEnabled", enabled},
                            {"name", name},
                            {"bits", static_cast<int32_t>(bits)}});
  }
  // The enabled native back-end, from the game's own data file.
  void GameConfig() {
    keys_.push_back("InformationCollection/TJConfig.json");
    engine::Assets::RegisterFile(keys_.back(),
                                 SKIFFS_SOURCE_DIR "/content/data/InformationCollection/TJConfig.json");
  }
  Journal seen;
  std::vector<std::string> keys_;

 private:
  std::unordered_map<uint32_t, std::string> savedChannels_;
  uint32_t savedState_;
};

// Five assets go in and two back-ends come out: "c" is disabled, "odd" has an unregistered type
// and "Elsewhere/d" lies outside the folder. Registering "b.json" before "a" shows that the order
// follows the keys and not the registration.
TEST_F(AnalyticsTest, BackendsComeFromEnabledAssetsInKeyOrder) {
  Backend("b.json", "B", IcSdkEnum::Umeng);
  Backend("a", "A", IcSdkEnum::Halden);
  Backend("c", "C", IcSdkEnum::Adjust, /*enabled=*/false);
  keys_.push_back("InformationCollection/odd");
  Register(keys_.back(), {{"type", "Nobody.Config"}, {"isEnabled", true}});
  keys_.push_back("Elsewhere/d");
  Register(keys_.back(), {{"type", "Test.RecordingConfig"}, {"isEnabled", true}, {"name", "D"}});

  ICMgr* mgr = ICMgr::Creat();
  EXPECT_EQ(ICMgr::Creat(), mgr);
  EXPECT_EQ(app.GetScene().Find("ICMgr"), &mgr->GetGameObject());
  ASSERT_EQ(mgr->ICBases.size(), 2u);
  mgr->SendEvent("go", IcSdkEnum::All);
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"A key go", "B key go"}));
  EXPECT_EQ(log.Matching("Nobody.Config", engine::LogSeverity::Warning).size(), 1u);
}

// A back-end receives an event when every one of its own bits is in the mask; sharing some of them
// is not enough. The TJ mask includes Umeng's bit, so it reaches both U and the native back-end,
// while the Umeng mask alone leaves the native one silent.
TEST_F(AnalyticsTest, MaskReachesOnlyBackendsWhoseBitsItHoldsAll) {
  GameConfig();
  Backend("halden", "H", IcSdkEnum::Halden);
  Backend("umeng", "U", IcSdkEnum::Umeng);
  ICMgr* mgr = ICMgr::Creat();
  ASSERT_EQ(mgr->ICBases.size(), 3u);

  struct Case {
    IcSdkEnum mask;
    std::vector<std::string> journal;
    size_t nativeEvents;
  };
  const Case cases[] = {
      {IcSdkEnum::All, {"H key e", "U key e"}, 1},
      {IcSdkEnum::Umeng, {"U key e"}, 0},  // the native back-end needs both of its bits
      {IcSdkEnum::TJ, {"U key e"}, 1},
      {IcSdkEnum::Halden, {"H key e"}, 0},
      {IcSdkEnum::Brightvale, {}, 0},
      {IcSdkEnum::TJ | IcSdkEnum::Halden, {"H key e", "U key e"}, 1},
  };
  for (const Case& c : cases) {
    // Both records accumulate, so they are emptied before each case to make the expected counts
    // per case.
    seen.lines.clear();
    native->calls.clear();
    mgr->SendEvent("e", c.mask);
    EXPECT_EQ(seen.lines, c.journal) << static_cast<int>(c.mask);
    EXPECT_EQ(native->CallsOf("Event").size(), c.nativeEvents) << static_cast<int>(c.mask);
  }
}

TEST_F(AnalyticsTest, EachKindOfCallReachesItsBackendOperation) {
  Backend("a", "A", IcSdkEnum::Halden);
  ICMgr* mgr = ICMgr::Creat();
  mgr->SendEvent("k", "v", IcSdkEnum::All);
  mgr->SendEvent("d", InformationCollection::EventDict{{"x", "1"}, {"y", "2"}}, IcSdkEnum::Halden);
  mgr->BuyEvent("gem", 0.5f, IcSdkEnum::All, CurrencyEnum::EUR);
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"A kv k=v", "A dict d 2", "A buy gem 2"}));
}

TEST_F(AnalyticsTest, BackendsFollowTheAppsFramesPausesAndQuit) {
  Backend("a", "A", IcSdkEnum::Halden);
  ICMgr* mgr = ICMgr::Creat();
  // The cast is valid because the single registered asset creates a RecordingMgr.
  auto* backend = static_cast<RecordingMgr*>(mgr->ICBases[0].get());
  app.Frame();
  app.Frame();
  EXPECT_EQ(backend->updates, 2);
  app.SetPaused(true);
  app.SetPaused(false);
  app.Quit();
  // The journal is compared after one more frame, so the close may come from Quit itself or from
  // the frame after it.
  app.Frame();
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"A pause", "A resume", "A close"}));
}

TEST_F(AnalyticsTest, NativeBackendSendsTheKeyAndTheMapButNeverTheValue) {
  GameConfig();
  ICMgr* mgr = ICMgr::Creat();
  mgr->SendEvent("k", "secret-value", IcSdkEnum::All);
  mgr->SendEvent("d", InformationCollection::EventDict{{"x", "1"}}, IcSdkEnum::All);
  mgr->SendEvent("plain", IcSdkEnum::All);
  auto events = native->CallsOf("Event");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].arg->find("secret-value"), std::string::npos);
  // Fields the event does not set are still written with their defaults, and the key lands in
  // "id". The value "secret-value" appears nowhere in the text.
  EXPECT_EQ(*events[0].arg, R"({"id":"k","dic":{},"cash":0.0,"coin":0.0,"amount":0,"price":0.0,"source":0})");
  EXPECT_NE(events[1].arg->find(R"("id":"d","dic":{"x":"1"})"), std::string::npos);
  // The search text has to match the log's own spelling letter for letter.
  EXPECT_EQ(log.Matching("tjEvenet***plain").size(), 1u);
}

TEST_F(AnalyticsTest, WithoutConfigurationEveryCallIsDropped) {
  ICMgr* mgr = ICMgr::Creat();
  // The fixture's constructor removed leftover analytics assets, so the manager finds nothing to
  // create.
  EXPECT_TRUE(mgr->ICBases.empty());
  mgr->SendEvent("e", IcSdkEnum::All);
  EXPECT_TRUE(native->calls.empty());
}

// ---- the game's events ----

TEST_F(AnalyticsTest, EveryGameEventSendsItsNameToAllBackends) {
  Backend("a", "A", IcSdkEnum::Halden);  // reached only by mask All
  StatisticsManager stats(ICMgr::Creat());
  using Op = void (StatisticsManager::*)();
  // Pairs each method with the name it sends. Most names drop the method's "On" prefix, but the
  // two END_PAGE events keep it, so a name cannot be derived from its method by one rule.
  const std::pair<Op, const char*> events[] = {
      {&StatisticsManager::OnMAIN_PAGE_001, "MAIN_PAGE_001"},
      {&StatisticsManager::OnMAIN_PAGE_002, "MAIN_PAGE_002"},
      {&StatisticsManager::OnMAIN_PAGE_003, "MAIN_PAGE_003"},
      {&StatisticsManager::OnMAIN_PAGE_004, "MAIN_PAGE_004"},
      {&StatisticsManager::OnMAIN_PAGE_005, "MAIN_PAGE_005"},
      {&StatisticsManager::OnMAIN_PAGE_006, "MAIN_PAGE_006"},
      {&StatisticsManager::OnMAIN_PAGE_007, "MAIN_PAGE_007"},
      {&StatisticsManager::OnMAIN_PAGE_008, "MAIN_PAGE_008"},
      {&StatisticsManager::OnMAIN_PAGE_009, "MAIN_PAGE_009"},
      {&StatisticsManager::OnMAIN_PAGE_010, "MAIN_PAGE_010"},
      {&StatisticsManager::OnMAIN_PAGE_011, "MAIN_PAGE_011"},
      {&StatisticsManager::OnMAIN_PAGE_012, "MAIN_PAGE_012"},
      {&StatisticsManager::OnMAIN_PAGE_013, "MAIN_PAGE_013"},
      {&StatisticsManager::OnMAIN_PAGE_014, "MAIN_PAGE_014"},
      {&StatisticsManager::OnMAIN_PAGE_015, "MAIN_PAGE_015"},
      {&StatisticsManager::OnEND_PAGE_1, "OnEND_PAGE_1"},
      {&StatisticsManager::OnEND_PAGE_2, "OnEND_PAGE_2"},
      {&StatisticsManager::OnADV_RDA_SHOW_001, "ADV_RDA_SHOW_001"},
      {&StatisticsManager::OnADV_RDA_SHOW_002, "ADV_RDA_SHOW_002"},
      {&StatisticsManager::OnADV_RDA_SHOW_003, "ADV_RDA_SHOW_003"},
      {&StatisticsManager::OnADV_RDA_SHOW_004, "ADV_RDA_SHOW_004"},
      {&StatisticsManager::OnADV_RDA_SHOW_005, "ADV_RDA_SHOW_005"},
      {&StatisticsManager::OnADV_RDA_CLICK_001, "ADV_RDA_CLICK_001"},
      {&StatisticsManager::OnADV_RDA_CLICK_002, "ADV_RDA_CLICK_002"},
      {&StatisticsManager::OnADV_RDA_CLICK_003, "ADV_RDA_CLICK_003"},
      {&StatisticsManager::OnADV_RDA_CLICK_004, "ADV_RDA_CLICK_004"},
      {&StatisticsManager::OnADV_RDA_CLICK_005, "ADV_RDA_CLICK_005"},
  };
  for (auto [op, name] : events) {
    seen.lines.clear();
    (stats.*op)();
    EXPECT_EQ(seen.lines, std::vector<std::string>{std::string("A key ") + name});
    // The log is not cleared between passes. A count of one therefore also relies on no event name
    // being contained in another.
    EXPECT_EQ(log.Matching(std::string("[Statistics]") + name).size(), 1u) << name;
  }
}

TEST_F(AnalyticsTest, GameEventsReachTheNativeAnalyticsAndAreLoggedEvenWithNoBackend) {
  GameConfig();
  StatisticsManager stats(ICMgr::Creat());
  stats.OnEND_PAGE_1();
  auto events = native->CallsOf("Event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].arg->find(R"("id":"OnEND_PAGE_1")"), std::string::npos);

  // With a null manager the event is still logged but goes no further, so the native call count
  // stays at the one from before.
  StatisticsManager orphan(nullptr);
  orphan.OnMAIN_PAGE_010();
  EXPECT_EQ(log.Matching("[Statistics]MAIN_PAGE_010").size(), 1u);
  EXPECT_EQ(native->CallsOf("Event").size(), 1u);
}

}  // namespace
