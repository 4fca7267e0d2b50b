#include <gtest/gtest.h>

#include <thread>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/NativeMessages.h"
#include "engine/platform/RecordingJavaNative.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Probe.h"

namespace {
using engine::JavaBridge;
using engine::JavaCall;
using engine::JavaClass;
using engine::JavaObject;
using engine::JavaReturn;
using engine::RecordingJavaNative;

class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto n = std::make_unique<RecordingJavaNative>();
    // Taken before the move: the bridge owns the double from then on, and the pointer is good only
    // until TearDown replaces it.
    native = n.get();
    JavaBridge::UseNative(std::move(n));
  }
  void TearDown() override { JavaBridge::UseNative(nullptr); }
  RecordingJavaNative* native = nullptr;
};

TEST(JavaBridgeDefault, EveryCallLogsAndAnswersTheDefault) {
  // Does not rely on what an earlier test left installed.
  JavaBridge::UseNative(nullptr);
  test::LogCapture log;
  JavaClass app("tj.APP.ExApi");
  app.CallStatic("Quit");
  EXPECT_FALSE(app.CallStatic<bool>("Exist"));
  EXPECT_EQ(app.CallStatic<int32_t>("VersionCode"), 0);
  EXPECT_EQ(app.CallStatic<std::string>("Channel"), "");
  JavaObject sdk = JavaClass("com.example.Sdk").CallStatic<JavaObject>("getInstance");
  EXPECT_TRUE(sdk.IsNull());
  sdk.Call("jump");  // never reaches the native side

  auto lines = log.Matching("no native method", engine::LogSeverity::Warning);
  // One line each for Quit, Exist, VersionCode, Channel and getInstance. The call on the null
  // object is reported with a different text, counted below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("tj.APP.ExApi.Quit()"), std::string::npos) << lines[0];
  EXPECT_EQ(log.Matching("on a null object").size(), 1u);
}

TEST_F(JavaBridgeTest, StaticCallsCarryTheirArgumentAndAnswer) {
  native->Returns("tj.APP.ExApi", "Channel", std::string("oppo"));
  native->Returns("tj.APP.ExApi", "VersionCode", int32_t{42});
  // The answer is computed from the argument, so the same method gives true for the matching JSON
  // and false for "{}" below.
  native->On("tj.ADS.ExApi", "RewardReady", [](const JavaCall& c) { return c.arg == "{\"id\":\"r\"}"; });

  JavaClass app("tj.APP.ExApi");
  EXPECT_EQ(app.CallStatic<std::string>("Channel"), "oppo");
  EXPECT_EQ(app.CallStatic<int32_t>("VersionCode"), 42);
  EXPECT_TRUE(JavaClass("tj.ADS.ExApi").CallStatic<bool>("RewardReady", "{\"id\":\"r\"}"));
  EXPECT_FALSE(JavaClass("tj.ADS.ExApi").CallStatic<bool>("RewardReady", "{}"));
  JavaClass("tj.GSA.ExApi").CallStatic("Event", "");

  // Calls are kept in order, including those without a prepared answer: Channel is 0, VersionCode
  // 1, the two RewardReady calls 2 and 3, Event 4.
  ASSERT_EQ(native->calls.size(), 5u);
  const JavaCall& channel = native->calls[0];
  EXPECT_EQ(channel.className, "tj.APP.ExApi");
  // Handle 0 marks a static call; instance calls carry the handle of their object.
  EXPECT_EQ(channel.instance, 0u);
  EXPECT_FALSE(channel.arg.has_value());
  EXPECT_EQ(channel.returns, JavaReturn::String);
  const JavaCall& event = native->calls[4];
  EXPECT_EQ(event.returns, JavaReturn::Void);
  ASSERT_TRUE(event.arg.has_value());  // an empty argument is still an argument
  EXPECT_EQ(*event.arg, "");
}

TEST_F(JavaBridgeTest, AnswerOfTheWrongKindGivesTheDefault) {
  test::LogCapture log;
  // The text "true" is not converted to a bool: the kind of the answer has to match the type asked
  // for.
  native->Returns("tj.ADS.ExApi", "Exist", std::string("true"));
  EXPECT_FALSE(JavaClass("tj.ADS.ExApi").CallStatic<bool>("Exist"));
  EXPECT_EQ(log.Matching("answered with a value of another kind").size(), 1u);
}

TEST_F(JavaBridgeTest, InstanceCallsGoToTheObjectAStaticCallReturned) {
  const char* cls = "com.example.GameCenter";
  // The double hands out the object, so the handle seen in later instance calls can be compared
  // with this one.
  JavaObject made = native->NewObject(cls);
  native->Returns(cls, "getInstance", made);
  native->Returns(cls, "score", int32_t{7});

  JavaObject sdk = JavaClass(cls).CallStatic<JavaObject>("getInstance");
  ASSERT_FALSE(sdk.IsNull());
  EXPECT_EQ(sdk, made);
  sdk.Call("jumpLeisureSubject");
  EXPECT_EQ(sdk.Call<int32_t>("score", "x"), 7);

  auto jumps = native->CallsOf("jumpLeisureSubject");
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].className, cls);
  EXPECT_EQ(jumps[0].instance, made.Handle());
  EXPECT_EQ(native->CallsOf("score").at(0).arg, "x");
}

// A scene component taking native messages, journaling them next to its own frame calls.
class Receiver : public test::Probe, public engine::INativeMessageReceiver {
 public:
  using Probe::Probe;
  // Returning false tells the delivery that the method is unknown, which ends in the "no native
  // operation" log line tested below. The "resend" message posts another one from inside delivery,
  // to show that the queue can be added to while it is being emptied.
  bool OnNativeMessage(std::string_view method, const std::string& message) override {
    if (method != "ExternCallback") return false;
    journal.Add(tag + ".msg " + message);
    if (message == "resend") engine::NativeMessages::Send("CallbackManager", "ExternCallback", "later");
    return true;
  }
};

// Adds a running app with one receiver on an object named CallbackManager. The queue is cleared
// first so that messages from another test cannot arrive here, and one frame runs before the
// journal is cleared, so that start-up calls do not shift the line positions the tests check.
class NativeMessagesTest : public JavaBridgeTest {
 protected:
  void SetUp() override {
    JavaBridgeTest::SetUp();
    engine::NativeMessages::Clear();
    engine::InstallNativeMessageDelivery(app);
    engine::GameObject::Create("CallbackManager")->AddComponent<Receiver>(journal, "cb");
    app.Frame();
    journal.Clear();
  }
  void TearDown() override {
    engine::NativeMessages::Clear();
    JavaBridgeTest::TearDown();
  }
  std::vector<std::string> Messages() const { return journal.With("cb.msg"); }

  // Members are destroyed in reverse order, so the journal still exists while the app is torn
  // down.
  test::Journal journal;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
};

TEST_F(NativeMessagesTest, DeliveredInOrderAtTheInputStepOfTheNextFrame) {
  std::thread other([] {
    for (int i = 0; i < 3; ++i)
      engine::NativeMessages::Send("CallbackManager", "ExternCallback", "t" + std::to_string(i));
  });
  // After the join all three messages are queued, which makes the order certain. The empty journal
  // then shows that sending alone delivers nothing, not even on the sending thread.
  other.join();
  EXPECT_TRUE(Messages().empty());
  app.Frame();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"cb.msg t0", "cb.msg t1", "cb.msg t2"}));
  // Before the frame's fixed step and Update.
  ASSERT_GE(journal.lines.size(), 4u);
  EXPECT_EQ(journal.lines[2], "cb.msg t2");
  EXPECT_EQ(journal.lines[3], "cb.FixedUpdate");
  EXPECT_EQ(engine::NativeMessages::Pending(), 0u);
}

// The first frame delivers "resend", whose handler queues "later". Handling that in the same frame
// would let a receiver that keeps answering itself hold up the frame forever.
TEST_F(NativeMessagesTest, MessageSentWhileDeliveringWaitsOneFrame) {
  engine::NativeMessages::Send("CallbackManager", "ExternCallback", "resend");
  app.Frame();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"cb.msg resend"}));
  app.Frame();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"cb.msg resend", "cb.msg later"}));
}

// Covers both failures: no object of that name, and a receiver that returns false. Neither message
// stays queued for another try.
TEST_F(NativeMessagesTest, UndeliverableMessagesAreLoggedAndDropped) {
  test::LogCapture log;
  engine::NativeMessages::Send("Nobody", "ExternCallback", "x");
  engine::NativeMessages::Send("CallbackManager", "NoSuchOperation", "y");
  app.Frame();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(log.Matching("missing scene object \"Nobody\"").size(), 1u);
  EXPECT_EQ(log.Matching("no native operation NoSuchOperation").size(), 1u);
  EXPECT_EQ(engine::NativeMessages::Pending(), 0u);
}

TEST_F(NativeMessagesTest, TheDoubleAnswersACallByPostingAMessage) {
  // The handler returns an empty value because the call expects none; its real answer is the
  // posted message, here "abc" joined with "|Reward|".
  native->On("tj.ADS.ExApi", "ShowReward", [](const JavaCall& c) {
    RecordingJavaNative::Post("CallbackManager", "ExternCallback", c.arg.value_or("") + "|Reward|");
    return engine::JavaValue{};
  });
  JavaClass("tj.ADS.ExApi").CallStatic("ShowReward", "abc");
  EXPECT_TRUE(Messages().empty());  // the answer comes later, like on the phone
  app.Frame();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"cb.msg abc|Reward|"}));
}

}  // namespace
