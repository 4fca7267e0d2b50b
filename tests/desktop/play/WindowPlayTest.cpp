// The game itself in its window, played through X as a person would: `skiffs` on a virtual
// X server, its window made wide so the picture is letterboxed, a click where the start
// button now shows, and Escape once the match runs: the game asks before it quits, going on
// keeps it running, and the prompt's quit button ends it. Music is on, so the log tells
// when the hall and the match have begun (their music is decoded as it starts); the store
// left behind shows the match started and the quit path ran. Skipped without Xvfb,
// xdotool or the built game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/desktop/play/XvfbSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until the game's log holds `line`.
bool WaitForLine(const fs::path& log, const std::string& line, std::chrono::seconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (test::Slurp(log).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// The game built beside this test binary.
fs::path GameBinary() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path().parent_path() / "app" / "skiffs";
}

TEST(WindowPlay, AClickOnStartInAResizedWindowStartsTheMatchAndEscapeAsksBeforeQuitting) {
  if (!test::OnPath("Xvfb") || !test::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const fs::path game = GameBinary();
  if (game.empty() || !fs::exists(game)) GTEST_SKIP() << "the game is not built at " << game;
  test::XvfbSession x("1280x1400x24", "play");
  if (x.display.empty()) GTEST_SKIP() << "no virtual X server could be started: " << x.failure;

  const fs::path prefs = x.File("prefs.sqlite");
  const fs::path log = x.File("game.log");
  {
    auto store = engine::OpenPrefsStore(prefs);
    store->SetInt("IsMusic", 1);
    store->Save();
  }
  test::Child window =
      test::Spawn({game.string(), "--prefs", prefs.string(), "--seed", "7"}, x.WindowEnv(), log);
  ASSERT_GT(window.pid, 0);
  const std::string id = x.FindWindow("Skiffs", 20s);
  if (id.empty()) window.Kill();
  ASSERT_FALSE(id.empty()) << "no window:\n" << test::Slurp(log);

  EXPECT_TRUE(WaitForLine(log, "decoded \"Audio/bg_HALL.mp3\"", 30s)) << test::Slurp(log);
  // 1000x900: the 720x1280 picture scales by 900/1280 and sits 247 pixels from the left.
  ASSERT_TRUE(x.Tool({"windowsize", id, "1000", "900"}));
  std::this_thread::sleep_for(500ms);  // a few frames: the hall's start step, the new size
  constexpr double kScale = 900.0 / 1280.0;
  const int startX = static_cast<int>((1000 - 720 * kScale) / 2 + 360 * kScale);  // the start button's
  const int startY = static_cast<int>(1104 * kScale);                             // centre, from the top
  // The first frames may be slow (a sanitizer build builds its font atlas at a crawl): the
  // finger tries again until the match music says the match runs.
  bool playing = false;
  for (int tries = 0; tries < 10 && !playing; ++tries) {
    EXPECT_TRUE(x.Tool({"mousemove", "--window", id, std::to_string(startX), std::to_string(startY),
                        "mousedown", "1", "sleep", "0.1", "mouseup", "1"}));
    playing = WaitForLine(log, "decoded \"Audio/bg_play.mp3\"", 5s);
  }
  EXPECT_TRUE(playing) << "no match:\n" << test::Slurp(log);
  // The prompt's buttons sit 90 canvas units below the centre, 125 to either side.
  auto click = [&](int canvasX) {
    const int px = static_cast<int>((1000 - 720 * kScale) / 2 + (360 + canvasX) * kScale);
    const int py = static_cast<int>((640 + 90) * kScale);
    return x.Tool({"mousemove", "--window", id, std::to_string(px), std::to_string(py), "mousedown", "1",
                   "sleep", "0.1", "mouseup", "1"});
  };
  EXPECT_TRUE(x.Tool({"key", "--window", id, "Escape"}));
  EXPECT_EQ(window.Wait(2s), -1) << "Escape quit without asking:\n" << test::Slurp(log);
  EXPECT_TRUE(click(-125));  // go on
  EXPECT_EQ(window.Wait(1s), -1) << "going on quit:\n" << test::Slurp(log);
  EXPECT_TRUE(x.Tool({"key", "--window", id, "Escape"}));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(click(125));  // quit
  const int status = window.Wait(15s);
  window.Kill();
  const std::string out = test::Slurp(log);
  ASSERT_EQ(status, 0) << out;

  auto store = engine::OpenPrefsStore(prefs);
  int32_t started = 0;
  std::string offline;
  EXPECT_TRUE(store->GetInt("GameStartNum", started)) << out;
  EXPECT_EQ(started, 1) << out;
  EXPECT_TRUE(store->GetString("OfflineTime", offline)) << "the quit path did not store the time\n" << out;
}

}  // namespace
