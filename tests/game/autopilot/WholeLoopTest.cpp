// Whole rounds headless through the real screens: the hall's start button, the guide,
// a match flown by the autopilot, the results' continue button and the hall's payout,
// twice, on an in-memory store; and the same seed gives the same lines.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "core/EventDispatch.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "game/screens/Autopilot.h"
#include "shell/GameMain.h"

namespace test {
namespace {

constexpr int kFps = 60;
constexpr int kFrameLimit = kFps * 60 * 8;  // far beyond two rounds of at most 90 s each

struct Rounds {
  std::vector<std::string> lines;
  std::vector<int> loadsHeld;  // asset loads held as each round ends
  bool finished = false;
  bool ok = false;
};

Rounds PlayRounds(uint64_t seed, int rounds) {
  Rounds run;
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  engine::PointerInput::Clear();
  engine::Random::InitState(seed);
  {
    engine::App app{std::make_unique<engine::HeadlessBackend>(kFps, true)};
    engine::Screen::SetSize(720, 1280);
    content::RegisterAll();
    std::string error;
    GameMain* game = content::BuildMainScene(error);
    EXPECT_NE(game, nullptr) << error;
    if (!game) return run;
    auto* pilot = engine::GameObject::Create("Autopilot")->AddComponent<Autopilot>();
    pilot->matches = rounds;
    pilot->seed = seed;
    pilot->onRecord = [&](const MatchRecord& r) {
      run.lines.push_back(r.ToJson());
      run.loadsHeld.push_back(engine::Assets::HandleCount());
    };
    pilot->onDone = [&](bool ok) {
      run.finished = true;
      run.ok = ok;
    };
    for (int i = 0; i < kFrameLimit && !run.finished; ++i) app.Frame();
  }
  EventDispatchSync::EventDispatch::Clear();
  engine::PointerInput::Clear();
  return run;
}

TEST(WholeLoopTest, TwoRoundsPayTheirRewardsAndRepeatForTheSameSeed) {
  for (const char* key : {GameMain::UIHallPath, GameMain::UIPlayPath, GameMain::UISettlePath}) {
    content::RegisterAll();
    if (!engine::Templates::Has(key)) GTEST_SKIP() << "screen " << key << " is not built yet";
  }
  const Rounds first = PlayRounds(11, 2);
  ASSERT_TRUE(first.finished);
  ASSERT_TRUE(first.ok);
  ASSERT_EQ(first.lines.size(), 2u);

  for (size_t i = 0; i < first.lines.size(); ++i) {
    SCOPED_TRACE(first.lines[i]);
    const auto j = nlohmann::json::parse(first.lines[i]);
    EXPECT_EQ(j["match"], i + 1);
    EXPECT_EQ(j["seed"], 11);
    EXPECT_EQ(j["games_started"], i + 1);
    const std::string end = j["end"];
    EXPECT_TRUE(end == "clock" || end == "player_destroyed" || end == "last_skiff") << end;
    EXPECT_GE(j["match_seconds"].get<int>(), 0);
    EXPECT_LE(j["match_seconds"].get<int>(), 90);
    ASSERT_EQ(j["skiffs"].size(), 10u);
    int players = 0;
    for (const auto& s : j["skiffs"]) {
      for (const char* k : {"id", "name", "player", "score", "kills", "alive"})
        EXPECT_TRUE(s.contains(k)) << k;
      players += s["player"].get<bool>();
    }
    EXPECT_EQ(players, 1);
    const auto& p = j["player"];
    EXPECT_GE(p["rank"].get<int>(), 0);
    EXPECT_LT(p["rank"].get<int>(), 10);
    // Every rank pays gold and experience; the gold is paid once (no advertisement watched).
    EXPECT_GT(j["gold_after"].get<int64_t>(), j["gold_before"].get<int64_t>());
    EXPECT_TRUE(j["ex_level"].get<int>() > 0 || j["ex"].get<int>() > 0);
  }
  const auto a = nlohmann::json::parse(first.lines[0]);
  const auto b = nlohmann::json::parse(first.lines[1]);
  EXPECT_EQ(b["gold_before"], a["gold_after"]);
  EXPECT_EQ(b["level_before"], a["level_after"]);
  // A round gives back every asset load it took: nothing builds up over a long session.
  EXPECT_EQ(first.loadsHeld[1], first.loadsHeld[0]);

  const Rounds second = PlayRounds(11, 2);
  EXPECT_EQ(second.lines, first.lines);
}

}  // namespace
}  // namespace test
