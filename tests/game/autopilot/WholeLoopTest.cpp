// Whole rounds headless through the real screens: the hall's start button, the guide,
// a match flown by the autopilot, the results' continue button and the hall's payout,
// twice, on an in-memory store; and the same seed gives the same lines, with or without a
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/FramesDrawn.h"
#include "game/config/OfflineEarnings.h"
#include "game/core/EventDispatch.h"
#include "game/screens/Autopilot.h"
#include "game/shell/GameMain.h"

namespace test {
namespace {

// Runs the main scene in a headless app, collects one JSON line per round from the Autopilot
// component, and checks the fields, the carry-over between rounds and the repeatability.
// PlayRounds starts from a new preference store, cleared input and a seeded generator, because
// these are shared by the whole process and one run would otherwise affect the next. The pilot's
// callbacks fill the result, and its done signal ends the frame loop.
constexpr int kFps = 60;
// That is 28800 frames, or 480 s of play against at most 180 s of matches. A stuck round ends here
// with `finished` still false.
constexpr int kFrameLimit = kFps * 60 * 8;  // far beyond two rounds of at most 90 s each

struct Rounds {
  std::vector<std::string> lines;
  std::vector<int> loadsHeld;  // asset loads held as each round ends
  bool finished = false;
  bool ok = false;
};

// `store` fills the fresh store before the game starts.
Rounds PlayRounds(uint64_t seed, int rounds, const std::function<void()>& store = {}) {
  Rounds run;
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  if (store) store();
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
    int players = 0, kills = 0, destroyedBy = 0;
    for (const auto& s : j["skiffs"]) {
      for (const char* k : {"id", "name", "player", "score", "kills", "alive"})
        EXPECT_TRUE(s.contains(k)) << k;
      const bool player = s["player"].get<bool>();
      players += player;
      kills += s["kills"].get<int>();
      // A bot names its difficulty entry, the player its shop-skill levels.
      EXPECT_EQ(s["entry"].is_null(), player);
      EXPECT_EQ(s["skills"].is_null(), !player);
      EXPECT_GT(s["range"][1].get<double>(), 0.0);
      EXPECT_GT(s["rate"][0].get<double>(), 0.0);
      EXPECT_GE(s["peak_escorts"].get<int>(), s["escorts"].get<int>());
      // Destroyed exactly when not alive, inside the match, by another skiff or by nobody.
      EXPECT_EQ(s["destroyed_at"].is_null(), s["alive"].get<bool>());
      if (!s["destroyed_at"].is_null()) {
        EXPECT_LE(s["destroyed_at"].get<int>(), j["match_seconds"].get<int>());
        EXPECT_EQ(s["escorts"], 0);
      }
      if (!s["destroyed_by"].is_null()) {
        ++destroyedBy;
        EXPECT_NE(s["destroyed_by"], s["id"]);
        EXPECT_GE(s["destroyed_by"].get<int>(), 1);
        EXPECT_LE(s["destroyed_by"].get<int>(), 10);
      }
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(kills, destroyedBy);
    EXPECT_EQ(j["map"], 0);
    EXPECT_EQ(j["skin"], 0);
    EXPECT_TRUE(j["ex_level_before"].is_number_integer());
    EXPECT_GT(j["ex_paid"].get<int>(), 0);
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
  EXPECT_EQ(b["ex_level_before"], a["ex_level"]);
  // A round gives back every asset load it took: nothing builds up over a long session.
  EXPECT_EQ(first.loadsHeld[1], first.loadsHeld[0]);

  // The same seed plays the same rounds, also when no frame is drawn and the work only the
  // picture uses is left out.
  engine::FramesDrawn::Set(false);
  const Rounds second = PlayRounds(11, 2);
  engine::FramesDrawn::Set(true);
  EXPECT_EQ(second.lines, first.lines);
}

// A returning player has offline gold due: its screen covers the start button, and the
// autopilot takes the gold first, as a person would, before the round's gold is counted.
TEST(WholeLoopTest, OfflineGoldIsTakenBeforeTheRound) {
  content::RegisterAll();
  if (!engine::Templates::Has(GameMain::UIOfflinePath)) GTEST_SKIP() << "no offline screen yet";
  const Rounds run = PlayRounds(5, 1, [] {
    const int64_t then = OfflineEarnings::LocalNowTicks() - 120 * OfflineEarnings::kTicksPerMinute;
    engine::Prefs::SetString(OfflineEarnings::kOfflineTimeKey, std::to_string(then));
    engine::Prefs::SetString("Gold", "10");
  });
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.lines.size(), 1u);
  const auto j = nlohmann::json::parse(run.lines[0]);
  EXPECT_GT(j["gold_before"].get<int64_t>(), 10) << run.lines[0];
  EXPECT_GT(j["gold_after"].get<int64_t>(), j["gold_before"].get<int64_t>());
}

// A match as the round's lines show it: how it ended, when, and each skiff's name, score,
// kills and whether it lived.
std::string Outcome(const std::string& line) {
  const auto j = nlohmann::json::parse(line);
  std::string out = j["end"].get<std::string>() + " " + std::to_string(j["match_seconds"].get<int>()) + "s";
  for (const auto& s : j["skiffs"]) {
    out += " | " + s["name"].get<std::string>() + " " + std::to_string(s["score"].get<int>()) + " " +
           std::to_string(s["kills"].get<int>()) + (s["alive"].get<bool>() ? " alive" : " dead");
  }
  return out;
}

// Where two outcomes first differ, in words: the match's end or length, or a skiff's field.
std::string FirstDifference(const std::string& now, const std::string& pinned) {
  const auto split = [](const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      const size_t to = text.find(by, from);
      parts.push_back(text.substr(from, to - from));
      if (to == std::string::npos) return parts;
      from = to + by.size();
    }
  };
  const std::vector<std::string> a = split(now, " | "), b = split(pinned, " | ");
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const std::vector<std::string> x = split(a[i], " "), y = split(b[i], " ");
    const std::vector<std::string> fields = i == 0
                                                ? std::vector<std::string>{"end", "match_seconds"}
                                                : std::vector<std::string>{"name", "score", "kills", "alive"};
    for (size_t k = 0; k < std::min(x.size(), y.size()); ++k) {
      if (x[k] == y[k]) continue;
      const std::string object = i == 0 ? "the match" : "skiff " + std::to_string(i) + " (" + y[0] + ")";
      return "first difference: " + object + ", " + (k < fields.size() ? fields[k] : "?") + " is " + x[k] +
             ", pinned " + y[k];
    }
  }
  return a.size() == b.size() ? "" : "the outcome lists another number of skiffs";
}

// The first match of seed 3 (the player outlives the clock with two kills), the same on every
// compiler and CPU and kept from one version to the next unless the match's rules change.
// It carries the CTest label `golden`; the rule tests guard each rule, this the whole match.
// A change to movement, combat, food or the bots' choices moves it, and the failure names the
// first skiff and field that moved. When that is the intent, regenerate it from the failure
// message below (the outcome the run gave), or from the first line of
//   skiffs --headless --matches 1 --seed 3 --speed --prefs <a file that does not exist yet>
// (the end, match_seconds and each skiff's name, score, kills and alive, in that order).
constexpr const char* kSeed3FirstMatch =
    "clock 90s | Player 94 2 alive | Taneleight 0 1 dead | Teerrough 2 0 alive | Leighje 5 1 alive"
    " | Leneto 24 0 alive | Toodet 0 0 dead | Veene 0 0 dead | McThathe 0 0 dead | Shesmar 0 0 dead"
    " | Desey 6 1 alive";

TEST(WholeLoopTest, ARecordedSeedKeepsItsMatch) {
  for (const char* key : {GameMain::UIHallPath, GameMain::UIPlayPath, GameMain::UISettlePath}) {
    content::RegisterAll();
    if (!engine::Templates::Has(key)) GTEST_SKIP() << "screen " << key << " is not built yet";
  }
  const Rounds run = PlayRounds(3, 1);
  ASSERT_TRUE(run.finished && run.ok);
  ASSERT_EQ(run.lines.size(), 1u);
  const std::string outcome = Outcome(run.lines[0]);
  EXPECT_EQ(outcome, kSeed3FirstMatch)
      << FirstDifference(outcome, kSeed3FirstMatch) << "\nthe whole line: " << run.lines[0];
}

}  // namespace
}  // namespace test
