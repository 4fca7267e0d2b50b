/*
 * Exercises the bridge between the game and the native SDK: ads, purchases, analytics, app
 * information and the callback sets that carry answers back. On Android a facade call serialises
 * its parameters to JSON, registers the handler set under a fresh identifier and sends both to
 * Java. The answer comes back as an "identifier|event|argument" message, and a later frame runs
 * the matching handlers. Off Android the facades simulate answers at once or write to the log.
 * Further tests cover handler sets, identifiers and the parsing of purchase answers on their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/OpenUrl.h"
#include "game/sdk/ADS.h"
#include "game/sdk/APP.h"
#include "game/sdk/GSA.h"
#include "game/sdk/Guid.h"
#include "game/sdk/IAP.h"
#include "tests/game/sdk/SdkFixture.h"

namespace {

using TJ::CallbackInfo;
using TJ::CallbackManager;
using TJ::EventType;

// Returns keys in iteration order, so comparing the result with a vector checks their order as
// well as their presence.
std::vector<std::string> KeysOf(const engine::OrderedJson& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Accepts exactly 32 lowercase hex digits without dashes. The length check also rejects the empty
// string, which the character search alone would let through.
bool IsGuid(const std::string& s) {
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// ---- JSON texts sent on Android ----

class AndroidSdk : public test::SdkFixture {};

TEST_F(AndroidSdk, AdCallsSendTheirParameterObjectWithKeysInOrder) {
  TJ::ADS::Param banner;
  banner.place = TJ::ADS::Place::BOTTOM | TJ::ADS::Place::CENTER;
  banner.video = false;
  TJ::ADS::Api::ShowBanner(banner);

  engine::OrderedJson j = OnlyArg("ShowBanner");
  EXPECT_EQ(KeysOf(j), (std::vector<std::string>{"cbi", "id", "place", "extraAd", "template", "video"}));
  std::string cbi = j["cbi"];
  EXPECT_TRUE(IsGuid(cbi)) << cbi;
  EXPECT_EQ(CallbackManager::Get(cbi), banner.cbi) << "the identifier names the caller's own handler set";
  // The identifier differs on every run, so it is checked by itself and removed before the exact
  // text comparison.
  j.erase("cbi");
  // An unset id is written as null, not left out, and the two combined place flags appear as the
  // number 81.
  EXPECT_EQ(engine::DumpJson(j), R"({"id":null,"place":81,"extraAd":true,"template":true,"video":false})");
  EXPECT_EQ(native->calls[0].className, "tj.ADS.ExApi");
  EXPECT_EQ(log.Matching("ADS.ShowBanner").size(), 1u);
}

TEST_F(AndroidSdk, AnalyticsAndPurchaseTextsKeepTheirKeyOrder) {
  TJ::GSA::Param event;
  event.id = "LEVEL";
  event.dic = {{"map", "2"}, {"skin", "red"}};
  event.cash = 0.1f;
  event.amount = 3;
  event.price = 1.5f;
  event.source = 2;
  TJ::GSA::Api::LevelFinish(event);
  auto calls = native->CallsOf("LevelFinish");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].className, "tj.GSA.ExApi");
  EXPECT_EQ(
      *calls[0].arg,
      R"({"id":"LEVEL","dic":{"map":"2","skin":"red"},"cash":0.1,"coin":0.0,"amount":3,"price":1.5,"source":2})");

  TJ::IAP::Param buy;
  buy.product.id = "p1";
  buy.product.name = "测试计费点1分";
  buy.product.price = 0.01f;
  buy.order.date = 638000000000000000;
  TJ::IAP::Api::Purchase(buy);
  engine::OrderedJson j = OnlyArg("Purchase");
  EXPECT_EQ(KeysOf(j), (std::vector<std::string>{"cbi", "product", "order"}));
  j.erase("cbi");
  // The date travels as a quoted string. A tick count such as 638000000000000000 is above 2^53,
  // beyond which a double cannot hold every integer.
  EXPECT_EQ(engine::DumpJson(j),
            R"({"product":{"id":"p1","name":"测试计费点1分","description":null,"price":0.01,"restore":false,)"
            R"("subs":false},"order":{"id":null,"date":"638000000000000000"}})");
}

// Serialising has a side effect: each call adds an entry to the callback manager. Both identifiers
// lead to the same shared set, so an answer to either one reaches the caller's handlers.
TEST_F(AndroidSdk, EverySerialisationRegistersTheSetUnderANewIdentifier) {
  TJ::ADS::Param param;
  std::string a = engine::ParseJson(TJ::ADS::Api::Param2Json(param))->at("cbi");
  std::string b = engine::ParseJson(TJ::ADS::Api::Param2Json(param))->at("cbi");
  EXPECT_NE(a, b);
  EXPECT_EQ(CallbackManager::Get(a), param.cbi);
  EXPECT_EQ(CallbackManager::Get(b), param.cbi);
}

TEST_F(AndroidSdk, ReadinessAndAppInformationComeFromJava) {
  native->Returns("tj.ADS.ExApi", "Exist", true);
  native->Returns("tj.ADS.ExApi", "RewardReady", true);
  native->Returns("tj.APP.ExApi", "Channel", std::string("oppo"));
  native->Returns("tj.APP.ExApi", "VersionCode", int32_t{7});
  EXPECT_TRUE(TJ::ADS::Api::exist());
  EXPECT_TRUE(TJ::ADS::Api::RewardReady({}));
  // No answer was prepared for this method, and the facade then reports false.
  EXPECT_FALSE(TJ::ADS::Api::NormalReady({}));
  EXPECT_EQ(TJ::APP::Api::channel(), "oppo");
  EXPECT_EQ(TJ::APP::Api::versionCode(), 7);
  TJ::APP::Api::PrivacyPolicy();
  EXPECT_EQ(native->CallsOf("PrivacyPolicy").size(), 1u);
  TJ::APP::Api::Quit();
  EXPECT_EQ(native->CallsOf("Quit").size(), 1u);
  EXPECT_FALSE(app.QuitRequested()) << "on Android the native side ends the app";
}

// ---- answers by message, through the frame loop ----

TEST_F(AndroidSdk, AnswerWithoutArgumentRunsTheArgumentlessHandlersOfItsEvent) {
  std::vector<std::string> seen;
  TJ::ADS::Param param;
  param.cbi->Add(EventType::Reward, [&] { seen.push_back("reward"); });
  // Registered for the same event but must stay silent, because the answer's argument part is
  // empty.
  param.cbi->Add<std::string>(EventType::Reward,
                              [&](const std::string& a) { seen.push_back("reward:" + a); });
  param.cbi->Add(EventType::Close, [&] { seen.push_back("close"); });
  // The prepared answer reads the identifier out of the call's own JSON, so it has to be set up
  // before ShowReward is called.
  AnswerWith("tj.ADS.ExApi", "ShowReward", "Reward");

  TJ::ADS::Api::ShowReward(param);
  EXPECT_TRUE(seen.empty()) << "answers arrive on a later frame";
  app.Frame();
  EXPECT_EQ(seen, std::vector<std::string>{"reward"});
  EXPECT_EQ(log.Matching("ExternCallback = ").size(), 1u);
}

TEST_F(AndroidSdk, QueryAllHandsTheCallerTheDecodedOwnedProducts) {
  // A product name holding the separator must survive the message format.
  const std::string answer =
      R"([{"cbi":"x","product":{"id":"p1","name":"a|b","description":null,"price":0.1,"restore":true,"subs":false},)"
      R"("order":{"id":"o1","date":"638000000000000000"}},{"product":{"id":"p2"},"order":{}}])";
  // The message becomes identifier|Complete|[...a|b...]. Just the first two separators may split
  // it; cutting at the third would break the JSON.
  AnswerWith("tj.IAP.ExApi", "QueryAll", "Complete", answer);
  std::vector<TJ::IAP::Param> owned;
  int calls = 0;
  TJ::IAP::Param query;
  query.cbi->Add<std::vector<TJ::IAP::Param>>(EventType::Complete,
                                              [&](const std::vector<TJ::IAP::Param>& list) {
                                                owned = list;
                                                ++calls;
                                              });

  TJ::IAP::Api::QueryAll(query);
  app.Frame();
  ASSERT_EQ(calls, 1);
  ASSERT_EQ(owned.size(), 2u);
  EXPECT_EQ(owned[0].product.id, "p1");
  // The bar inside the name arrives intact, which shows the argument was not split again.
  EXPECT_EQ(owned[0].product.name, "a|b");
  EXPECT_FLOAT_EQ(owned[0].product.price, 0.1f);
  EXPECT_TRUE(owned[0].product.restore);
  EXPECT_EQ(owned[0].order.id, "o1");
  EXPECT_EQ(owned[0].order.date, 638000000000000000);
  EXPECT_EQ(owned[1].product.id, "p2");
  // The second product's order is an empty object, and the missing date becomes 0.
  EXPECT_EQ(owned[1].order.date, 0);
}

TEST_F(AndroidSdk, MessagesThatNameNothingRunNothing) {
  int ran = 0;
  auto info = std::make_shared<CallbackInfo>();
  info->Add(EventType::Reward, [&] { ++ran; });
  // Registers the set directly, without a facade call, to get a valid identifier for the messages
  // below.
  std::string guid = CallbackManager::Set(info);
  const char* messages[] = {"unknownid|Reward|", "nothing to split", "onlyone|",
                            "|Reward|"};  // and the right identifier with a wrong event:
  for (const char* m : messages) engine::RecordingJavaNative::Post("CallbackManager", "ExternCallback", m);
  // Event names are case-sensitive: "reward" does not match Reward even under a valid identifier.
  engine::RecordingJavaNative::Post("CallbackManager", "ExternCallback", guid + "|reward|");
  app.Frame();
  EXPECT_EQ(ran, 0);
  // Five messages were posted but three warnings are expected, so not every ignored message is
  // reported as dropped.
  EXPECT_EQ(log.Matching("dropped", engine::LogSeverity::Warning).size(), 3u);
  // The same identifier with the right spelling does run the handler. This shows that the silence
  // above came from the messages and not from a broken registration.
  engine::RecordingJavaNative::Post("CallbackManager", "ExternCallback", guid + "|Reward|");
  app.Frame();
  EXPECT_EQ(ran, 1);
}

TEST_F(AndroidSdk, InitMakesOneCallbackObject) {
  CallbackManager* first = CallbackManager::Ins();
  ASSERT_NE(first, nullptr);
  // The fixture has already called Init once, so this is the second call and must keep the
  // existing object.
  CallbackManager::Init();
  EXPECT_EQ(CallbackManager::Ins(), first);
  EXPECT_EQ(app.GetScene().Find("CallbackManager"), &first->GetGameObject());
}

// ---- handler sets ----

TEST(CallbackInfoTest, HandlersRunInOrderAndAFailingOneDoesNotStopTheRest) {
  test::LogCapture log;
  std::vector<int> order;
  CallbackInfo info;
  info.Add(EventType::Reward, [&] {
    order.push_back(1);
    // The exception must be caught for each handler separately: it is logged as an error and the
    // second handler still runs.
    throw std::runtime_error("boom");
  });
  info.Add(EventType::Reward, [&] { order.push_back(2); });
  info.Run(EventType::Reward);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(log.Matching("boom", engine::LogSeverity::Error).size(), 1u);

  // If Set added to the handlers instead, the next Run would append 1, 2 and 3 again and the order
  // would read 1, 2, 1, 2, 3.
  info.Set(EventType::Reward, [&] { order.push_back(3); });
  info.Run(EventType::Reward);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "Set replaces the combined handler";
}

// Handlers are looked up by event and number of arguments, and then their types must match. "x"
// reaches the one-argument handler and 2, 3 reaches the two-argument one, which records 5.
TEST(CallbackInfoTest, EachArityHasItsOwnTableAndClonesAreIndependent) {
  test::LogCapture log;
  std::vector<std::string> seen;
  CallbackInfo info;
  info.Add<std::string>(EventType::Complete, [&](const std::string& s) { seen.push_back("1:" + s); });
  info.Add<int, int>(EventType::Complete,
                     [&](const int& a, const int& b) { seen.push_back(std::to_string(a + b)); });
  info.Run(EventType::Complete);  // no argument-less handler
  info.Run(EventType::Complete, std::string("x"));
  info.Run(EventType::Complete, 2, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:x", "5"}));
  // A one-argument handler exists but takes a string, so the int must not be forced into it.
  info.Run(EventType::Complete, 4);  // one argument of another type: skipped, logged
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(log.Matching("other argument types", engine::LogSeverity::Error).size(), 1u);

  auto clone = info.Clone();
  // Replacing the clone's handler must leave the original's in place: the original still records
  // "1:y".
  clone->Set<std::string>(EventType::Complete, [&](const std::string&) { seen.push_back("clone"); });
  info.Run(EventType::Complete, std::string("y"));
  clone->Run(EventType::Complete, std::string("y"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:x", "5", "1:y", "clone"}));
  EXPECT_TRUE(static_cast<bool>(info.Get<std::string>(EventType::Complete)));
  // Asking for an event without handlers gives an empty function that tests false.
  EXPECT_FALSE(static_cast<bool>(info.Get(EventType::Close)));
}

TEST(GuidTest, IsThirtyTwoLowercaseHexDigitsAndFresh) {
  std::string a = TJ::Guid::New(), b = TJ::Guid::New();
  EXPECT_TRUE(IsGuid(a)) << a;
  EXPECT_NE(a, b);
}

// ---- off Android ----

class DesktopSdk : public test::SdkFixture {
 protected:
  // Everything else in the fixture stays the same, including the recording native side, so tests
  // can still prove that Java was not called.
  DesktopSdk() : SdkFixture(/*android=*/false) {}
};

TEST_F(DesktopSdk, ShowsAnswerAtOnceWithoutTheNativeSide) {
  std::vector<std::string> seen;
  TJ::ADS::Param ad;
  ad.cbi->Add(EventType::Close, [&] { seen.push_back("close"); });
  ad.cbi->Add(EventType::Reward, [&] { seen.push_back("reward"); });
  TJ::ADS::Api::ShowReward(ad);
  // Reward runs before close although close was added first, so the order comes from the facade.
  // No frame is needed, unlike on Android.
  EXPECT_EQ(seen, (std::vector<std::string>{"reward", "close"}));
  TJ::ADS::Api::ShowNormal(ad);
  EXPECT_EQ(seen.back(), "close");
  // ShowNormal adds just a close to the two entries above, with no reward.
  EXPECT_EQ(seen.size(), 3u);

  TJ::IAP::Param buy;
  buy.cbi->Add(EventType::Reward, [&] { seen.push_back("paid"); });
  TJ::IAP::Api::Purchase(buy);
  TJ::IAP::Api::QueryAll(buy);
  EXPECT_EQ(seen.back(), "paid");
  EXPECT_TRUE(native->calls.empty());
}

// Each pass adds three answers that count as 0 or 1, so 64 passes give a total from 0 to 192. The
// strict bounds demand at least one yes and one no.
TEST_F(DesktopSdk, ReadinessIsAnsweredBothWays) {
  int yes = 0;
  for (int i = 0; i < 64; ++i)
    yes += TJ::ADS::Api::exist() + TJ::ADS::Api::RewardReady({}) + TJ::IAP::Api::exist();
  EXPECT_GT(yes, 0);
  EXPECT_LT(yes, 3 * 64);
}

TEST_F(DesktopSdk, AppFacadeAnswersDefaultsOpensTheAgreementPageAndQuits) {
  EXPECT_EQ(TJ::APP::Api::channel(), "test");
  EXPECT_EQ(TJ::APP::Api::productName(), "");
  EXPECT_EQ(TJ::APP::Api::versionCode(), 0);

  std::vector<std::string> opened;
  // Replaces the real opener, so no browser starts and each requested page is recorded.
  engine::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  TJ::APP::Api::UserAgreement();
  // The environment variable takes priority over the built-in page. The first call ran without it,
  // so the two recorded pages show both cases.
  setenv("SKIFFS_AGREEMENT_URL", "https://terms.test/skiffs", 1);
  TJ::APP::Api::PrivacyPolicy();
  unsetenv("SKIFFS_AGREEMENT_URL");
  // The opener captures the local vector by reference and must be removed before that vector goes
  // out of scope.
  engine::SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(engine::IsWebUrl(opened[0])) << opened[0];
  EXPECT_EQ(opened[1], "https://terms.test/skiffs");

  TJ::APP::Api::Quit();
  EXPECT_EQ(native->CallsOf("Quit").size(), 1u) << "the Java method is called on every platform";
  // Off Android the app itself must also be asked to quit, whereas the Android test expects this
  // flag to stay false.
  EXPECT_TRUE(app.QuitRequested());
}

TEST_F(DesktopSdk, AnalyticsCallsLogTheirJsonInsteadOfCallingJava) {
  TJ::GSA::Param param;
  param.id = "MAIN_PAGE_001";
  TJ::GSA::Api::Event(param);
  // The recorder is installed on desktop too, so an empty call list shows that the event stopped
  // at the log.
  EXPECT_TRUE(native->calls.empty());
  EXPECT_EQ(log.Matching("GSA.Event").size(), 1u);
  EXPECT_EQ(log.Matching(R"({"id":"MAIN_PAGE_001","dic":{})").size(), 1u);
}

}  // namespace

namespace {

// A native purchase answer with numbers no field can hold: refused with a warning naming
// the field, the rest of the product kept.
TEST(IapAnswerTest, OutOfRangeNumbersAreRefusedWithTheirField) {
  test::LogCapture log;
  // 1e39 is above the largest float, about 3.4e38. 9223372036854775808 is 2^63, one more than an
  // int64_t can hold, while -2^63 is exactly its minimum and must be accepted.
  auto owned = TJ::IAP::Api::ParseOwned(
      R"([{"product":{"id":"p1","price":1e39},"order":{"id":"o1","date":9223372036854775808.0}},)"
      R"({"product":{"id":"p2","price":0.5},"order":{"date":-9223372036854775808.0}}])");
  ASSERT_TRUE(owned);
  ASSERT_EQ(owned->size(), 2u);
  EXPECT_EQ((*owned)[0].product.id, "p1");
  // A refused number leaves the field at zero, and the product stays in the list with its id.
  EXPECT_EQ((*owned)[0].product.price, 0.0f);
  EXPECT_EQ((*owned)[0].order.date, 0);
  EXPECT_EQ((*owned)[1].order.date, INT64_MIN);
  EXPECT_EQ(log.Matching("IAP product price 1e+39 is out of range", engine::LogSeverity::Warning).size(), 1u);
  // The warning prints the date as a double, hence the exponent form instead of the digits in the
  // answer.
  EXPECT_EQ(
      log.Matching("IAP order date 9.223372036854776e+18 is no tick count", engine::LogSeverity::Warning)
          .size(),
      1u);
}

}  // namespace
