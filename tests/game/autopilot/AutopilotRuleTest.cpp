// The autopilot's pieces without a match: the steering rule, the end of a match judged
// from its skiffs and the JSON line of a round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "game/screens/Autopilot.h"

namespace test {
namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b) {
  if (std::abs(a.x - b.x) < kEps && std::abs(a.y - b.y) < kEps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST(SteerRuleTest, GoesForTheNearestFoodInsideTheSafeDisc) {
  SteerRule rule;
  SteerView v;
  v.arenaRadius = 100.0f;
  v.self = {0.0f, 0.0f};
  // The nearest one lies at the rim (beyond 75% of the radius) and is passed over.
  v.food = {{0.0f, 90.0f}, {-30.0f, 0.0f}, {0.0f, -40.0f}};
  EXPECT_TRUE(Near(rule.Direction(v), {-1.0f, 0.0f}));
  v.food.clear();
  v.self = {10.0f, 0.0f};
  EXPECT_TRUE(Near(rule.Direction(v), {-1.0f, 0.0f}));  // no food: back to the centre
}

TEST(SteerRuleTest, KeepsAwayFromBiggerSwarmsOnlyAndFromTheRim) {
  SteerRule rule;
  SteerView v;
  v.arenaRadius = 100.0f;
  v.selfScore = 10;
  v.food = {{0.0f, 20.0f}};
  v.others = {{{0.0f, 5.0f}, 10}};  // an equal swarm in the way is no threat
  EXPECT_TRUE(Near(rule.Direction(v), {0.0f, 1.0f}));
  v.others = {{{0.0f, 2.0f}, 30}};  // a bigger one right ahead turns the skiff round
  EXPECT_LT(rule.Direction(v).y, 0.0f);

  // At the rim, heading for food further round the rim, the pull inwards wins.
  v.others.clear();
  v.self = {98.0f, 0.0f};
  v.food = {{70.0f, 5.0f}};
  EXPECT_LT(rule.Direction(v).x, -0.9f);
}

TEST(MatchRecordTest, EndReasonFromTheSkiffs) {
  std::vector<SkiffRecord> s = {
      {1, "me", true, 5, 0, true}, {2, "a", false, 3, 0, true}, {3, "b", false, 1, 0, false}};
  EXPECT_EQ(EndReason(s), "clock");
  s[1].alive = false;
  EXPECT_EQ(EndReason(s), "last_skiff");
  s[0].alive = false;
  EXPECT_EQ(EndReason(s), "player_destroyed");
}

TEST(MatchRecordTest, OneLineWithEveryKeyInOrder) {
  MatchRecord r;
  r.match = 2;
  r.seed = 18446744073709551615ull;
  r.end = "clock";
  r.playerRank = 1;
  r.skiffs = {{4, "小明\"x", false, 9, 1, true}, {1, "Player", true, 7, 2, false}};
  r.skiffs[0].entry = 2;
  r.skiffs[0].range = {3.3f, 8.8f};
  r.skiffs[1].skills = SkiffRecord::Levels{3, 1, 0};
  r.skiffs[1].destroyed_at = 41;
  r.skiffs[1].destroyed_by = 4;
  r.gold_before = 5'000'000'000;
  const std::string line = r.ToJson();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto j = nlohmann::ordered_json::parse(line);
  std::vector<std::string> keys;
  for (const auto& [k, _] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"match", "seed", "map", "end", "match_seconds", "player", "skiffs",
                                      "level_before", "level_after", "gold_before", "gold_after", "ex_level",
                                      "ex", "games_started", "skin", "ex_level_before", "ex_paid"}));
  std::vector<std::string> skiffKeys;
  for (const auto& [k, _] : j["skiffs"][0].items()) skiffKeys.push_back(k);
  EXPECT_EQ(skiffKeys, (std::vector<std::string>{"id", "name", "player", "score", "kills", "alive", "entry",
                                                 "skills", "range", "rate", "escorts", "peak_escorts",
                                                 "destroyed_at", "destroyed_by"}));
  EXPECT_EQ(j["seed"].get<uint64_t>(), r.seed);
  EXPECT_EQ(j["gold_before"].get<int64_t>(), 5'000'000'000);
  EXPECT_EQ(j["player"],
            nlohmann::ordered_json::parse(R"({"id":1,"rank":1,"score":7,"kills":2,"alive":false})"));
  EXPECT_EQ(j["skiffs"][0]["name"], "小明\"x");
  EXPECT_EQ(j["skiffs"].size(), 2u);
  // Optional facts are null where they do not apply; skill values print as authored.
  EXPECT_EQ(j["skiffs"][0]["entry"], 2);
  EXPECT_TRUE(j["skiffs"][0]["skills"].is_null());
  EXPECT_TRUE(j["skiffs"][0]["destroyed_at"].is_null());
  EXPECT_NE(line.find("\"range\":[3.3,8.8]"), std::string::npos) << line;
  EXPECT_TRUE(j["skiffs"][1]["entry"].is_null());
  EXPECT_EQ(j["skiffs"][1]["skills"], nlohmann::ordered_json::parse(R"({"range":3,"rate":1,"offline":0})"));
  EXPECT_EQ(j["skiffs"][1]["destroyed_at"], 41);
  EXPECT_EQ(j["skiffs"][1]["destroyed_by"], 4);
}

TEST(BuyRuleTest, BuysTheCheaperOfRangeAndRateWhileTheGoldCoversIt) {
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  ShopSkillConfig shop;
  auto level = [](int64_t price) { return SkillProperty{1.0f, 1.0f, price, ""}; };
  shop.SkillAttackRanges = {level(100), level(300), level(0)};
  shop.SkillAttackRates = {level(150), level(200), level(0)};
  shop.SkillOfflineRewardRanges = {level(1), level(1)};  // never bought, however cheap
  EXPECT_EQ(BuyRule(shop, 99), std::nullopt);
  EXPECT_EQ(BuyRule(shop, 100), ShopSkillType::SkillAttackRange);
  shop.SetSkillAttackRangeIndex(1);  // range 300 now, rate 150
  EXPECT_EQ(BuyRule(shop, 1000), ShopSkillType::SkillAttackRate);
  EXPECT_EQ(BuyRule(shop, 149), std::nullopt);
  shop.SetSkillAttackRateIndex(1);  // range 300, rate 200
  EXPECT_EQ(BuyRule(shop, 250), ShopSkillType::SkillAttackRate);
  shop.SkillAttackRates[1].goldValue = 300;  // a tie goes to range
  EXPECT_EQ(BuyRule(shop, 300), ShopSkillType::SkillAttackRange);
  shop.SetSkillAttackRangeIndex(2);  // both at their last level: nothing left to buy
  shop.SetSkillAttackRateIndex(2);
  EXPECT_EQ(BuyRule(shop, 1'000'000), std::nullopt);
  engine::Prefs::Use(nullptr);
}

}  // namespace
}  // namespace test
