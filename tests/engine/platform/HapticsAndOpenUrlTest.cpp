#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/platform/Haptics.h"
#include "engine/platform/OpenUrl.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

namespace {
using engine::HapticImpact;

TEST(Haptics, CurrentImplementationReceivesPulses) {
  auto recording = std::make_unique<engine::RecordingHaptics>();
  // Ownership moves into Haptics on the next line, so this raw pointer is used only until
  // Use(nullptr) replaces the recorder.
  auto* rec = recording.get();
  engine::Haptics::Use(std::move(recording));
  engine::Haptics::Current().Impact(HapticImpact::Light);
  engine::Haptics::Current().Impact(HapticImpact::Heavy);
  EXPECT_EQ(rec->impacts, (std::vector{HapticImpact::Light, HapticImpact::Heavy}));

  engine::Haptics::Use(nullptr);
  EXPECT_TRUE(dynamic_cast<engine::NullHaptics*>(&engine::Haptics::Current()));
  engine::Haptics::Current().Impact(HapticImpact::Medium);  // goes nowhere, harmlessly
}

TEST(OpenUrl, OnlyWebAddressesReachTheOpener) {
  std::vector<std::string> opened;
  // The opener captures a local vector by reference, so it has to be removed before the test
  // returns.
  engine::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  test::LogCapture log;
  struct Case {
    const char* url;
    bool accepted;
  };
  for (const Case& c : {Case{"https://example.test/agreement.html", true}, Case{"HTTP://example.test", true},
                        Case{"http://example.test/a?b=c&d='e'", true}, Case{"file:///etc/passwd", false},
                        Case{"javascript:alert(1)", false}, Case{"http://", false},
                        Case{"https:///path", false}, Case{"http://host/with space", false},
                        Case{"http://host/\nline", false}, Case{"--help", false}, Case{"", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(engine::OpenUrl(c.url), c.accepted);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/agreement.html", "HTTP://example.test",
                                              "http://example.test/a?b=c&d='e'"}));
  // Of the eleven cases three are accepted, and each of the other eight leaves one warning.
  EXPECT_EQ(log.Matching("refused to open", engine::LogSeverity::Warning).size(), 8u);
  engine::SetUrlOpener(nullptr);
}

TEST(OpenUrl, SpawnPassesEachArgumentWholeWithoutAShell) {
  test::ScratchDir dir;
  auto out = dir / "argv.txt";
  // Holds a space, a semicolon, a command substitution and both kinds of quote. If a shell
  // evaluated it, the touch would create the file whose absence is checked below. In the call, the
  // output path becomes $0 of the script, so "$@" holds only this string and "two".
  const std::string tricky = "http://host/a b;$(touch " + (dir / "pwned").string() + ")'\"";
  // The script writes its own arguments one per line; a shell in between would split or run them.
  ASSERT_TRUE(
      engine::SpawnDetached("sh", {"-c", "printf '%s\\n' \"$@\" > \"$0\"", out.string(), tricky, "two"}));
  std::string text;
  // The child runs on its own, so its file is polled for up to 500 x 10 ms, about five seconds.
  // The last argument marks complete output.
  for (int i = 0; i < 500 && text.find("two\n") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(text, tricky + "\ntwo\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  test::LogCapture log;
  // A program that cannot be started must be reported to the caller, not just fail unseen in the
  // child.
  EXPECT_FALSE(engine::SpawnDetached("skiffs-no-such-program", {}));
  EXPECT_EQ(log.Matching("could not start skiffs-no-such-program", engine::LogSeverity::Error).size(), 1u);
}

}  // namespace
