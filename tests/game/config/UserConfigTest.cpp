// Stored progress, rewards, level-ups and offline earnings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/prefs/SqlitePrefsStore.h"
#include "game/ai/SkiffAIConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/OfflineEarnings.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/UserConfig.h"
#include "game/shell/EventConst.h"
#include "tests/game/config/ConfigTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TapPrefsStore.h"

using engine::Prefs;

namespace {

using Events = std::vector<std::pair<int, int64_t>>;
using Progress = test::ConfigFixture;

// Tests progress that is kept in preferences: settings, gold, experience, difficulty level and
// offline rewards. UserConfig and its neighbours hold reward tables and read progress from the
// store on each call, so a test can plant a raw value, run one operation and compare both the
// stored form and what is read back. The edge tests put numbers at the limits of their types and
// expect them to stop there, and unreadable values must be kept under another key before they are
// overwritten. Offline rewards run on a clock the test controls. The last test repeats the round
// trip through a SQLite file.
TEST_F(Progress, FreshInstallDefaultsAndExactOneToggles) {
  UserConfig u;
  EXPECT_EQ(u.UserName(), "Player");
  EXPECT_EQ(u.Gold(), 0);
  EXPECT_EQ(u.Level(), 0);
  EXPECT_EQ(u.EXLevel(), 0);
  EXPECT_TRUE(u.IsSound());
  EXPECT_FALSE(u.IsMusic());
  EXPECT_TRUE(u.IsHaptic());

  // Only an exact 1 means on. Sound is on when nothing is stored, yet a stored 2 turns it off, so
  // the default applies to a missing key alone.
  Prefs::SetInt("IsMusic", 2);
  Prefs::SetInt("IsSound", 2);
  EXPECT_FALSE(u.IsMusic());
  EXPECT_FALSE(u.IsSound());
  u.SetIsMusic(true);
  u.SetIsHaptic(false);
  EXPECT_EQ(Prefs::GetInt("IsMusic", -1), 1);
  EXPECT_EQ(Prefs::GetInt("IsHaptic", -1), 0);

  u.SetUserName("Ann");
  u.SetGameStartNum(u.GameStartNum() + 1);
  u.SetEXLevel(-4);  // stored unchanged, read as 0
  EXPECT_EQ(Prefs::GetString("UserName"), "Ann");
  EXPECT_EQ(Prefs::GetInt("GameStartNum", 0), 1);
  EXPECT_EQ(Prefs::GetInt("EXLevel", 0), -4);
  EXPECT_EQ(u.EXLevel(), 0);
  // None of these setters publishes an event on the ids the fixture listens to.
  EXPECT_TRUE(events.empty());
}

TEST_F(Progress, ColourWrapsAndAnnounces) {
  UserConfig u;
  // Ten colours form a ring: -1 wraps to 9 and 10 wraps to 0, while values inside the range stay
  // as they are.
  for (auto [written, stored] : {std::pair{-1, 9}, {10, 0}, {9, 9}, {4, 4}}) {
    u.SetUserColorIndex(written);
    EXPECT_EQ(Prefs::GetInt("UserColorIndex", -5), stored) << written;
  }
  EXPECT_EQ(events, (Events{{113, 9}, {113, 0}, {113, 9}, {113, 4}}));
}

TEST_F(Progress, LevelClampsToTheBotTableAndAnnouncesEveryWrite) {
  SkiffAIConfig ai;
  // The bot table sets the upper bound: six rows allow levels 0 to 5, so 8 is stored as 5.
  ai.AiLevelIndexStructs.resize(6);
  UserConfig u;
  u.aiConfig = &ai;
  for (auto [written, stored] : {std::pair{-5, 0}, {8, 5}, {3, 3}, {3, 3}}) {
    u.SetLevel(written);
    EXPECT_EQ(u.Level(), stored) << written;
  }
  // The second write of 3 changes nothing but is announced all the same.
  EXPECT_EQ(events, (Events{{109, 0}, {109, 5}, {109, 3}, {109, 3}}));

  events.clear();
  // From level 3, first place raises it to 4. Surviving at index 4 leaves it alone, and being
  // destroyed there lowers it to 3, so only two events follow.
  u.ApplyMatchLevel(0, false);  // a win counts even when destroyed at the end
  u.ApplyMatchLevel(4, true);   // survived, not first: unchanged, no event
  u.ApplyMatchLevel(4, false);
  EXPECT_EQ(events, (Events{{109, 4}, {109, 3}}));

  u.aiConfig = nullptr;  // before the shell exists: no upper bound
  u.SetLevel(40);
  EXPECT_EQ(u.Level(), 40);
}

TEST_F(Progress, GoldIsDecimalTextAndExNeverNegative) {
  UserConfig u;
  // Nine billion does not fit in 32 bits, so this also shows that store and event carry 64-bit
  // gold.
  u.SetGold(9'000'000'000LL);
  EXPECT_EQ(Prefs::GetString("Gold"), "9000000000");
  EXPECT_EQ(u.Gold(), 9'000'000'000LL);
  EXPECT_EQ(events, (Events{{EventConst::UpdateGold, 9'000'000'000LL}}));
  Prefs::SetString("Gold", "abc");
  EXPECT_EQ(u.Gold(), 0);

  // Experience is clamped when written, so the store itself holds 0. The experience level differs:
  // it is stored as given and corrected on reading.
  u.SetEX(-20);
  EXPECT_EQ(Prefs::GetInt("EX", -1), 0);
  u.SetEX(35);
  EXPECT_EQ(u.EX(), 35);
}

TEST_F(Progress, RankGoldWithMultiplierInOneWrite) {
  UserConfig u;
  u.GoldRwards = {100, 60, 40, 30, 20, 15, 10, 8, 6, 4};
  u.GoldkillRwards = {0, 2, 4, 6, 10, 12, 14, 16, 18, 20};
  u.SetGold(500);
  // Drops the event from setting the starting gold, so that the payout is the only one counted.
  events.clear();
  // Index 2 pays 40 and four kills pay 10, together 50.
  EXPECT_EQ(u.GetRankGold(2, 4), 50);
  // Index 10 is past the ten ranks and pays nothing at all, not even the 10 for four kills.
  EXPECT_EQ(u.GetRankGold(10, 4), 0);
  EXPECT_EQ(u.GetRankGold(0, 30), 100);  // kills beyond the table pay no kill gold

  u.CurrentRankIndex = 2;
  u.CurrentKillNum = 4;
  u.GoldMutiply = 3;
  // 50 times 3 is 150, which takes 500 to 650. One event means the multiplied sum is added in a
  // single write.
  u.ByRankSaveGold();
  EXPECT_EQ(u.Gold(), 650);
  EXPECT_EQ(events, (Events{{EventConst::UpdateGold, 650}}));

  u.CurrentRankIndex = 10;
  // A round that earns 0 skips the write, so the event count stays at 1.
  u.ByRankSaveGold();
  EXPECT_EQ(u.Gold(), 650);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(Progress, ExperienceLevelUps) {
  UserConfig u;
  u.EXRwards = {30, 20, 10, 0, 0, 0, 0, 0, 0, 0};
  u.EXKillRwards = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45};
  u.EXLevelInfos = {0, 100, 150, 200};

  // The example: 90 + 30 reaches level 1; the remainder is taken against level 2's need.
  u.SetEX(90);
  // The need for the next level is the entry one above the current level, here entry 1.
  EXPECT_EQ(u.GetNextLevelEX(), 100);
  EXPECT_TRUE(u.ADDEX(0, 0));
  EXPECT_EQ(u.EXLevel(), 1);
  // 90 + 30 is 120, which meets the need of 100. Then 150, the need from level 1, is subtracted
  // and the result is held at 0.
  EXPECT_EQ(u.EX(), 0);

  // Index 1 pays 20 and two kills pay 10. The total of 30 is below 150, so no level is gained.
  EXPECT_FALSE(u.ADDEX(1, 2));  // +30
  EXPECT_EQ(u.EX(), 30);
  EXPECT_EQ(u.EXLevel(), 1);

  // Several levels in one go, and the last entry repeats past the end of the table.
  u.SetEX(1000);
  u.CurrentRankIndex = 3;
  EXPECT_TRUE(u.ByRankSaveEX());
  EXPECT_EQ(u.EXLevel(), 6);  // 1000 -> 800 (l2) -> 600 (l3) -> 400 (l4) -> 200 (l5) -> 0 (l6)
  EXPECT_EQ(u.EX(), 0);
  // At level 6 the entry wanted would be 7, but the table ends at 3, so its 200 is used.
  EXPECT_EQ(u.GetNextLevelEX(), 200);
  EXPECT_TRUE(events.empty());
}

TEST_F(Progress, ExperienceWithAnUnusableLevelTableStops) {
  UserConfig u;  // the default tables are all zero
  // A need of 0 is met by any experience, so following the rule blindly would never end. Such a
  // table has to give no level.
  EXPECT_FALSE(u.ADDEX(0, 0));
  u.EXLevelInfos.clear();
  u.EXRwards.clear();
  // With empty tables no reward or need can be looked up, and the call must still return.
  EXPECT_FALSE(u.ADDEX(3, 3));
  EXPECT_EQ(u.EXLevel(), 0);
}

constexpr int64_t kMaxGold = std::numeric_limits<int64_t>::max();
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

TEST_F(Progress, StoredNumbersAtTheEdgesOfTheirTypesStopThere) {
  UserConfig u;
  u.GoldRwards = {100, 60, 40, 30, 20, 15, 10, 8, 6, 4};
  // Kill gold at the int maximum makes the sum with rank gold overflow unless it is capped.
  u.GoldkillRwards = std::vector<int>(10, kMaxInt);
  u.EXRwards = std::vector<int>(10, 30);
  u.EXLevelInfos = {0, 100, 150, 200};
  SkiffAIConfig ai;
  ai.AiLevelIndexStructs.resize(6);

  // Each case plants a stored value and acts on it, then reads the result as 64 bits so that gold
  // and int fields share one comparison.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<int64_t()> read;
    int64_t expected;
  };
  const Case cases[] = {
      {"gold at the top earns a round",
       [&] {
         // Written straight to the store so that the case starts from exactly this text, without
         // depending on the setter.
         Prefs::SetString("Gold", std::to_string(kMaxGold));
         u.CurrentRankIndex = 2;
         u.CurrentKillNum = 4;
         u.GoldMutiply = 3;
         u.ByRankSaveGold();
       },
       [&] { return u.Gold(); }, kMaxGold},
      {"gold at the bottom pays a price",
       [&] {
         // Paying 50 from the lowest value would wrap round to a huge positive balance; it has to
         // stay at the bottom.
         Prefs::SetString("Gold", std::to_string(std::numeric_limits<int64_t>::min()));
         u.AddGold(-50);
       },
       [&] { return u.Gold(); }, std::numeric_limits<int64_t>::min()},
      {"rank gold plus kill gold", [] {}, [&] { return int64_t{u.GetRankGold(0, 3)}; }, kMaxInt},
      {"matches started at the top",
       [&] {
         Prefs::SetInt("GameStartNum", kMaxInt);
         u.CountGameStart();
       },
       [&] { return int64_t{u.GameStartNum()}; }, kMaxInt},
      {"experience at the top earns a round",
       [&] {
         // Level 5 lies past the table, so each further level costs the same 200 and the remainder
         // is a plain modulo. The maximum ends in ...647, which leaves 47. The added 30 is lost to
         // the cap; otherwise 77 would remain.
         Prefs::SetInt("EXLevel", 5);
         Prefs::SetInt("EX", kMaxInt);
         u.ADDEX(0, 0);
       },
       [&] { return int64_t{u.EX()}; }, kMaxInt % 200},
      {"experience level at the top levels up",
       [&] {
         // 500 + 30 covers two more levels, but the level cannot rise above the int maximum.
         Prefs::SetInt("EXLevel", kMaxInt);
         Prefs::SetInt("EX", 500);
         u.ADDEX(0, 0);
       },
       [&] { return int64_t{u.EXLevel()}; }, kMaxInt},
      {"difficulty at the bottom loses",
       [&] {
         // A loss subtracts one, which would overflow here. The level must end at 0, the lower
         // bound.
         Prefs::SetInt("Level", kMinInt);
         u.ApplyMatchLevel(5, false);
       },
       [&] { return int64_t{u.Level()}; }, 0},
      {"difficulty at the top wins",
       [&] {
         // With the bot table attached the bound is 5. It is detached again so that the case
         // leaves u as it found it.
         u.aiConfig = &ai;
         Prefs::SetInt("Level", kMaxInt);
         u.ApplyMatchLevel(0, true);
         u.aiConfig = nullptr;
       },
       [&] { return int64_t{u.Level()}; }, 5},
  };
  // The cases share one u and one store and run in order, so each sets every stored value it
  // depends on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(c.read(), c.expected);
  }
}

// The experience-level rule followed one level at a time, as written.
std::pair<int64_t, int64_t> LevelUpsOneByOne(const std::vector<int>& need, int64_t level, int64_t ex) {
  // need must not be empty, and its last entry must be above 0, or the loop below would not end.
  const int64_t last = static_cast<int64_t>(need.size()) - 1;
  // The need for leaving level l is entry l + 1, and the last entry repeats for levels past the
  // table.
  auto at = [&](int64_t l) { return need[static_cast<size_t>(std::min(l + 1, last))]; };
  // The level rises first, and the amount subtracted is then the need of the new level. With needs
  // 0, 100, 150, 1000 and 290 experience: 290 reaches level 1, 290 - 150 leaves 140, and 140 is
  // below 150, so it stops.
  while (ex >= at(level)) {
    ++level;
    ex = std::max<int64_t>(0, ex - at(level));
  }
  return {level, ex};
}

TEST_F(Progress, LevellingUpFromAnyStoredExperienceIsOneWriteOfEach) {
  auto tap = std::make_unique<test::TapPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
  // The reference is taken before ownership moves into Prefs. It stays valid only while this store
  // is the one in use.
  test::TapPrefsStore& store = *tap;
  Prefs::Use(std::move(tap));
  UserConfig u;
  u.EXRwards = std::vector<int>(10, 30);
  u.EXLevelInfos = {0, 100, 150, 1000};
  // Two billion means about two million levels, 260 gains one level with a remainder, 99 gains one
  // and is held at 0, and 0 gains none.
  for (int stored : {2'000'000'000, 260, 99, 0}) {
    SCOPED_TRACE(stored);
    Prefs::SetInt("EXLevel", 0);
    Prefs::SetInt("EX", stored);
    // Clears the counts of the two writes above, so that only those of ADDEX are seen.
    store.ClearCounts();
    // The 64-bit sum includes the 30 that ADDEX(0, 0) is about to add, so both calculations start
    // from the same total.
    const auto [level, ex] = LevelUpsOneByOne(u.EXLevelInfos, 0, int64_t{stored} + 30);
    EXPECT_EQ(u.ADDEX(0, 0), level > 0);
    EXPECT_EQ(u.EXLevel(), level);
    EXPECT_EQ(u.EX(), ex);
    EXPECT_EQ(store.SetsOf("EX"), 1);
    // The level is written once however many levels were gained, and not at all when it did not
    // change.
    EXPECT_EQ(store.SetsOf("EXLevel"), level > 0 ? 1 : 0);
  }
}

TEST_F(Progress, ANegativeStoredExperienceLevelReadsAsZeroAndRisesAgain) {
  test::LogCapture log;
  UserConfig u;
  u.EXRwards = std::vector<int>(10, 60);
  u.EXLevelInfos = {0, 50, 100, 150};
  Prefs::SetInt("EXLevel", -3);
  Prefs::SetInt("EX", 20);
  EXPECT_EQ(u.EXLevel(), 0);
  EXPECT_EQ(u.GetNextLevelEX(), 50);
  // 20 + 60 is 80, enough for the 50 needed at level 0. Subtracting 100 for the next level is held
  // at 0. Counting on from -3 would have ended at -2.
  EXPECT_TRUE(u.ADDEX(0, 0));  // 80 of 50
  EXPECT_EQ(u.EXLevel(), 1);
  EXPECT_EQ(u.EX(), 0);
  // Several reads met the bad value, but it is reported only once.
  EXPECT_EQ(log.Matching("stored EXLevel -3 is below 0; read as 0").size(), 1u);
}

TEST_F(Progress, StoredGoldThatCannotBeReadIsKeptAsideBeforeAPayout) {
  UserConfig u;
  struct Case {
    const char* what;
    std::function<void()> store;
    int64_t reads;
    // Whether the stored value must be saved under another key before the write. This can be so
    // even when a number was read from it.
    bool keptAside;
  };
  // "12abc" still yields 12 and an int still yields 345, yet both are kept, because overwriting
  // them would lose the rest of the text or the original type. Plain decimal text and a missing
  // key have nothing to preserve.
  const Case cases[] = {
      {"text with no number", [] { Prefs::SetString("Gold", "abc"); }, 0, true},
      {"a number too large", [] { Prefs::SetString("Gold", "99999999999999999999"); }, 0, true},
      {"digits and more", [] { Prefs::SetString("Gold", "12abc"); }, 12, true},
      {"the integer type", [] { Prefs::SetInt("Gold", 345); }, 345, true},
      {"as the game writes it", [] { Prefs::SetString("Gold", "77"); }, 77, false},
      {"nothing stored", [] {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log;
    // Also removes what earlier cases kept aside, so each case starts again with the unnumbered
    // key.
    Prefs::DeleteAll();
    c.store();
    EXPECT_EQ(u.Gold(), c.reads);
    u.AddGold(5);
    // The payout is added to whatever could be read, and the result is stored as decimal text
    // again.
    EXPECT_EQ(Prefs::GetString("Gold"), std::to_string(c.reads + 5));
    EXPECT_EQ(Prefs::HasKey("Gold.unreadable"), c.keptAside);
    if (c.keptAside) {
      // The original, with its type, under a key of its own that the log names.
      int32_t i = 0;
      std::string text;
      // The store is asked directly because the kept value may be of either type: text for most
      // cases, an int for the stored 345.
      EXPECT_TRUE(Prefs::Store().GetString("Gold.unreadable", text) ||
                  Prefs::Store().GetInt("Gold.unreadable", i));
      EXPECT_EQ(log.Matching("kept it under \"Gold.unreadable\"").size(), 1u);
      // A second unreadable value does not replace the first one kept.
      Prefs::SetString("Gold", "again?");
      // The first kept key is taken, so this value goes to the next numbered one.
      u.AddGold(1);
      EXPECT_TRUE(Prefs::HasKey("Gold.unreadable-2"));
    }
  }
  // Every stored int alike: a shop level stored as text is kept before the upgrade.
  ShopSkillConfig shop;
  shop.SkillAttackRates.resize(3);
  Prefs::SetString("SARateC", "two");
  shop.UpgradeShopSkill(ShopSkillType::SkillAttackRate);
  // "two" reads as level 0, so the upgrade stores 1. The three rows leave room for that step.
  EXPECT_EQ(Prefs::GetInt("SARateC", -1), 1);
  EXPECT_EQ(Prefs::GetString("SARateC.unreadable"), "two");
}

struct Offline : test::ConfigFixture {
  ShopSkillConfig shop;
  int64_t now = OfflineEarnings::CivilTicks(2026, 12, 23, 12, 0, 0);
  // The clock lambda reads now on each call, so a test moves time simply by changing that member.
  OfflineEarnings earnings{&shop, [this] { return now; }};

  void SetUp() override {
    // The base set-up installs the empty store and must run here, because this override replaces
    // it.
    ConfigFixture::SetUp();
    shop.OfflineTimeMin = 10;
    shop.OfflineTimeMax = 120;
    shop.SkillOfflineRewardRanges = {{7.9f, 0, 100, ""}, {12, 0, 0, ""}};
  }
  void AwayMinutes(int64_t minutes) {
    // Stores the leaving time as decimal ticks. A negative argument puts it in the future.
    Prefs::SetString("OfflineTime", std::to_string(now - minutes * OfflineEarnings::kTicksPerMinute));
  }
};

TEST_F(Offline, RewardByWholeMinutesAway) {
  // Each full 5 minutes pays the skill value cut to a whole number, so 7.9 counts as 7. 10 minutes
  // give 2 * 7 = 14 and 47 give 9 * 7 = 63. 600 are capped at 120, giving 24 * 7 = 168. Below the
  // minimum of 10, or with a time in the future, the reward is 0.
  const std::pair<int64_t, int> cases[] = {{9, 0}, {10, 14}, {47, 63}, {600, 168}, {-30, 0}};
  for (auto [minutes, reward] : cases) {
    AwayMinutes(minutes);
    EXPECT_EQ(earnings.GetOfflineReward(), reward) << minutes << " minutes";
  }
  // 47 minutes less one tick is 46 whole minutes: 9 blocks of 5 still.
  Prefs::SetString("OfflineTime", std::to_string(now - 46 * OfflineEarnings::kTicksPerMinute - 1));
  EXPECT_EQ(earnings.GetOfflineReward(), 63);
  shop.SetSkillOfflineRewardIndex(1);
  // The next skill level pays 12 for each of the same 9 blocks.
  EXPECT_EQ(earnings.GetOfflineReward(), 108);
}

TEST_F(Offline, StoredTimeIsDecimalTicksAndAbsentMeansNow) {
  EXPECT_EQ(earnings.GetOfflineTime(), now);
  EXPECT_EQ(earnings.GetOfflineReward(), 0);
  earnings.SetOfflineTime();
  EXPECT_EQ(Prefs::GetString("OfflineTime"), std::to_string(now));
  now += 30 * OfflineEarnings::kTicksPerMinute;
  // 30 minutes make 6 blocks of 7.
  EXPECT_EQ(earnings.GetOfflineReward(), 42);
  Prefs::SetString("OfflineTime", "not a time");
  // Text that is no number must not look like a very long absence, so it earns nothing.
  EXPECT_EQ(earnings.GetOfflineReward(), 0);
  // The earliest time there is: away for ever, so the longest time counts.
  Prefs::SetString("OfflineTime", std::to_string(std::numeric_limits<int64_t>::min()));
  // The distance from the lowest 64-bit value to now does not fit in 64 bits. A wrapped negative
  // result would pay 0 instead of the capped 168.
  EXPECT_EQ(earnings.GetOfflineReward(), 168);
}

TEST(OfflineTicks, CountFromYearOneInLocalTime) {
  // Year, month and day all count from 1, so the first day of year 1 is tick 0.
  EXPECT_EQ(OfflineEarnings::CivilTicks(1, 1, 1), 0);
  EXPECT_EQ(OfflineEarnings::CivilTicks(1970, 1, 1), 621355968000000000LL);
  // 2000 is a leap year, so 29 February lies between the two dates and they are two days apart.
  EXPECT_EQ(OfflineEarnings::CivilTicks(2000, 3, 1) - OfflineEarnings::CivilTicks(2000, 2, 28),
            2 * 24 * 60 * OfflineEarnings::kTicksPerMinute);

  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  const int64_t expected = OfflineEarnings::CivilTicks(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                       local.tm_hour, local.tm_min, local.tm_sec);
  // The clock is read twice, so up to two seconds may pass between the readings. The difference is
  // taken in integers before the conversion to double, which could not hold full tick counts
  // exactly.
  EXPECT_NEAR(static_cast<double>(OfflineEarnings::LocalNowTicks() - expected), 0.0,
              2.0 * OfflineEarnings::kTicksPerSecond);
}

}  // namespace

namespace {

// Progress written through the records survives closing and reopening the SQLite store.
TEST(ProgressOnDisk, SurvivesReopeningTheSqliteStore) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("skiffs_progress_" + std::to_string(::getpid()) + ".sqlite");
  // A file left by an earlier run with the same process id would bring old progress into this one.
  std::filesystem::remove(file);
  std::string error;
  // ASSERT_TRUE returns without a value on failure, so it needs a function that returns nothing,
  // such as this lambda.
  auto open = [&] {
    auto store = engine::SqlitePrefsStore::Open(file, error);
    ASSERT_TRUE(store) << error;
    engine::Prefs::Use(std::move(store));
  };
  // The same record objects serve before and after reopening. They keep no progress of their own,
  // so what is read later must come from the file.
  UserConfig u;
  ShopSkillConfig shop;
  shop.SkillAttackRates.resize(5);
  MapConfig maps;
  maps.MapStructs.resize(2);
  maps.RenumberKeys();

  open();
  u.SetGold(12'345'678'901LL);
  u.SetUserName("Skipper");
  u.SetIsMusic(true);
  u.SetEXLevel(4);
  shop.UpgradeShopSkill(ShopSkillType::SkillAttackRate);
  // The selection comes before the record, because the best count is written to the currently
  // selected map.
  maps.SetMapSelectIndex(1);
  maps.SetRecordBestChildCount(33);
  // A fixed clock gives a time that can be compared exactly after reopening.
  OfflineEarnings(&shop, [] { return int64_t{638'700'000'000'000'000}; }).SetOfflineTime();
  engine::Prefs::Save();
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());  // closes the file

  open();
  EXPECT_EQ(u.Gold(), 12'345'678'901LL);
  EXPECT_EQ(u.UserName(), "Skipper");
  EXPECT_TRUE(u.IsMusic());
  EXPECT_EQ(u.EXLevel(), 4);
  EXPECT_EQ(shop.SkillAttackRateIndex(), 1);
  // Reading the record through the current map checks the stored selection and the stored count
  // together.
  EXPECT_EQ(maps.GetCurrentMapStruct()->BestRecord(), 33);
  EXPECT_EQ(OfflineEarnings().GetOfflineTime(), 638'700'000'000'000'000);
  // Replaces the SQLite store first, so that the database is closed before its file is deleted.
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  std::filesystem::remove(file);
}

}  // namespace
