// Channel masks and line format of XDebug, and the log file written by the writer thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "game/core/XDebug.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

// A fixture names four log channels, and the tests then set the channel mask, log through XDebug,
// and compare what was captured or written to disk. The mask, the name table and the file writer
// are static, so TearDown clears the names and switches every channel off for later tests. The
// file tests start a writer, log from several threads, release it and read the file back.
struct Channels : ::testing::Test {
  test::LogCapture logs;
  void SetUp() override {
    XDebug::AddKeyInfo(1, "dev1");
    XDebug::AddKeyInfo(2, "dev2");
    XDebug::AddKeyInfo(3, "dev3");
    XDebug::AddKeyInfo(0x10000, "net");
  }
  void TearDown() override {
    XDebug::keyDic.clear();
    XDebug::SetLogActive(0);
  }
};

TEST_F(Channels, MasksDecideWhatIsWritten) {
  XDebug::SetLogActive(0);
  XDebug::Log("hidden", 1);
  XDebug::LogError("hidden", 0x80000000u);
  EXPECT_TRUE(logs.Lines().empty());

  XDebug::SetLogActive(1);
  // A channel passes when its key shares a bit with the mask: 3 & 1 is 1, while 2 & 1 is 0.
  EXPECT_TRUE(XDebug::Active(3));  // shares bit 1
  EXPECT_FALSE(XDebug::Active(2));
  XDebug::Log("a", 3);
  XDebug::LogWarning("b", 2);

  XDebug::SetLogActive(0xFFFFFFFF);
  XDebug::LogWarning("c", 2);
  XDebug::LogError("no audio:x.wav", 0x80000000u);
  XDebug::LogErrorFormat(0x10000, "code {0} at {1}", 404, "/rank");
  XDebug::Log(42, 1);
  // "b" is missing because channel 2 was masked when it was logged, and key 0x80000000 was never
  // registered, hence NoName.
  EXPECT_EQ(coretest::Tagged(logs),
            (std::vector<std::string>{"info:[dev3]a", "warning:[dev2]c", "error:[NoName]no audio:x.wav",
                                      "error:[net]code 404 at /rank", "info:[dev1]42"}));
  XDebug::AddKeyInfo(2, "renamed");
  EXPECT_EQ(XDebug::Key2Name(2), "renamed");
}

TEST_F(Channels, WriterThreadDrainsMessagesFromAnyThreadToTheFile) {
  test::ScratchDir dir;
  // The test never creates "nested", so opening the log has to.
  auto file = dir.Path() / "nested" / "skiffs.log";
  XDebug::SetLogActive(0xFFFFFFFF);
  XDebug::StartWriteOut(file);
  ASSERT_TRUE(XDebug::WriteOut()->IsOpen());

  XDebug::Log("main", 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) engine::Log::Warning("t" + std::to_string(t) + "-" + std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  // Joining first means every message is already handed over, and the release must flush them
  // because the file is read right after.
  XDebug::SafeReleaseWriteOut();
  EXPECT_EQ(XDebug::WriteOut(), nullptr);
  engine::Log::Info("after release");  // not written, and no crash

  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // One line from the main thread plus 4 * 50 from the others. "main" comes first because it was
  // logged before the threads started.
  ASSERT_EQ(lines.size(), 201u);
  // "YYYY-MM-DD HH:MM:SS.mmm [severity] text"
  EXPECT_EQ(lines[0].substr(23), " [info] [dev1]main");
  EXPECT_EQ(lines[0][4], '-');
  EXPECT_EQ(lines[0][13], ':');
  int warnings = 0;
  for (auto& l : lines) warnings += l.find(" [warning] t") != std::string::npos;
  EXPECT_EQ(warnings, 200);
}

TEST(LogWriteOut, DefaultFileIsInTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(LogWriteOut::DefaultPath(), std::filesystem::path("/tmp/xdg-test/skiffs/skiffs.log"));
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST(LogWriteOut, UnopenableFileLeavesTheWriterClosed) {
  LogWriteOut w("/proc/no-such-dir/skiffs.log");
  EXPECT_FALSE(w.IsOpen());
  engine::Log::Info("still fine");
  w.Release();
}

}  // namespace
