// The authored data under content/data: it loads, meets the game's expectations, and a
// broken file stops the load with one message naming the file and the fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>

#include "content/ConfigData.h"
#include "content/SpriteKeys.h"

namespace {

TEST(ConfigData, AuthoredDataLoadsAndMeetsTheGamesExpectations) {
  content::ConfigData d;
  // An empty string is the loader's success result. ASSERT rather than EXPECT, because everything
  // below reads from the filled `d`.
  ASSERT_EQ(content::LoadConfigData(content::DataDir(), d), "");

  const auto& skins = d.skiff.SkiffConfigStructs;
  // A size check that guards later indexing is an ASSERT, which leaves the test at once:
  // `skins[3]` is read below, so fewer than four skins must not get that far.
  ASSERT_GE(skins.size(), 4u);
  for (size_t i = 0; i < skins.size(); ++i) {
    EXPECT_EQ(skins[i].materials.size(), 10u);
    if (i > 0) {
      // Strictly rising, so no two skins share an unlock level. With skin 0 at level 0 and skin 3
      // at 8 at the latest, the first four skins all open within levels 0 to 8.
      EXPECT_GT(skins[i].airSkinCfg.UnlockLevel, skins[i - 1].airSkinCfg.UnlockLevel);
    }
  }
  EXPECT_EQ(skins[0].airSkinCfg.UnlockLevel, 0);
  EXPECT_LE(skins[3].airSkinCfg.UnlockLevel, 8);

  EXPECT_EQ(d.main.uiColors.size(), 10u);
  EXPECT_EQ(d.main.foodMats.size(), 10u);
  ASSERT_GE(d.map.MapStructs.size(), 3u);
  EXPECT_EQ(d.map.MapStructs[0].UnlockLevel, 0);
  EXPECT_EQ(d.map.MapStructs[1].UnlockLevel, 1);
  EXPECT_EQ(d.map.MapStructs[2].UnlockLevel, 3);

  // The arena reaches its end size inside the 90-second match.
  EXPECT_GT(d.main.StartRadius, d.main.EndRadius);
  // Checked on its own because the sum below would not catch a negative speed: the quotient would
  // turn negative and slip under 90.
  EXPECT_GT(d.main.ReduceRadiusSpeed, 0.0f);
  // The start time plus the distance to shrink divided by the speed. For example, a start at 20 s,
  // radii 100 and 40 and a speed of 1 give 20 + 60 = 80 s, which fits.
  EXPECT_LT(d.main.ReduceRadiusTime + (d.main.StartRadius - d.main.EndRadius) / d.main.ReduceRadiusSpeed,
            90.0f);
  // Landing food comes to rest at the food height; the camera move covers its whole path.
  EXPECT_NEAR(d.skiff.FoodCurve.Evaluate(1.2f), d.main.foodY, 1e-4f);
  EXPECT_NEAR(d.main.CameraMove.Evaluate(0.0f), 0.0f, 1e-4f);
  EXPECT_NEAR(d.main.CameraMove.Evaluate(d.main.MoveTime), 1.0f, 1e-4f);
  EXPECT_LE(d.skiff.camYLimit.x, d.skiff.camYLimit.y);

  for (const auto* levels : {&d.shopSkill.SkillAttackRanges, &d.shopSkill.SkillAttackRates,
                             &d.shopSkill.SkillOfflineRewardRanges}) {
    ASSERT_GE(levels->size(), 5u);
    // The last entry is left out of the comparison: with five levels `i` runs from 1 to 3, so
    // entry 4 may carry any price and value. It is the level with nothing left to buy after it.
    // Writing `i + 1 < size()` also avoids an unsigned `size() - 1`, which would wrap on an empty
    // list.
    for (size_t i = 1; i + 1 < levels->size(); ++i) {
      EXPECT_GT((*levels)[i].goldValue, (*levels)[i - 1].goldValue);
      EXPECT_GT((*levels)[i].value, (*levels)[i - 1].value);
    }
  }
  EXPECT_GT(d.shopSkill.OfflineTimeMax, d.shopSkill.OfflineTimeMin);

  for (const auto* table :
       {&d.user.GoldRwards, &d.user.GoldkillRwards, &d.user.EXRwards, &d.user.EXKillRwards})
    EXPECT_EQ(table->size(), 10u);
  ASSERT_GE(d.user.EXLevelInfos.size(), 10u);
  // Entry 0 is exempt; the loader likewise demands a positive amount only from level 1 on.
  for (size_t i = 1; i < d.user.EXLevelInfos.size(); ++i) EXPECT_GT(d.user.EXLevelInfos[i], 0);
  EXPECT_GT(d.user.SoundVoice, 0.0f);
  EXPECT_LE(d.user.MusicVoice, 1.0f);

  ASSERT_GE(d.ai.SkiffAIConfigStructs.size(), 3u);
  ASSERT_GE(d.ai.AiLevelIndexStructs.size(), 6u);
  // Each row is at least as hard as the one below it.
  int previous = 0;
  for (const auto& row : d.ai.AiLevelIndexStructs) {
    // One entry index per bot: nine bots and the player make up the ten skiffs of a match.
    ASSERT_EQ(row.AiLevelIndex.size(), 9u);
    // The sum of the nine indexes stands for the row's hardness. Sums of 0, 9, 9 pass, since equal
    // rows are allowed, while 9 followed by 8 fails.
    const int sum = std::accumulate(row.AiLevelIndex.begin(), row.AiLevelIndex.end(), 0);
    EXPECT_GE(sum, previous);
    previous = sum;
  }
  // Every skin and map picture is a sprite the game registers.
  auto isSprite = [](const std::string& key) {
    // `key` is a std::string, so this compares the text of the keys and not their addresses.
    return std::any_of(std::begin(content::sprite_keys::All), std::end(content::sprite_keys::All),
                       [&](const auto& info) { return key == info.key; });
  };
  for (const auto& s : skins) EXPECT_TRUE(isSprite(s.airSkinCfg.shopSprite)) << s.airSkinCfg.shopSprite;
  for (const auto& m : d.map.MapStructs) EXPECT_TRUE(isSprite(m.shopSprite)) << m.shopSprite;

  // The difficulty level is bounded by the loaded bot table.
  d.user.SetLevel(1000);
  // A level far past the table comes back as the index of its last row, for example 5 with six
  // rows, so `Level()` can index the table directly.
  EXPECT_EQ(d.user.Level(), static_cast<int>(d.ai.AiLevelIndexStructs.size()) - 1);
}

// Copies the authored data to a scratch folder, breaks one file and loads it.
struct BrokenData : ::testing::Test {
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders. The fixture is built while its test is current, so `current_test_info()` is not null
  // here.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("skiffs_data_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    // Clears what an aborted run or an earlier `SetUp()` left behind. Without it the copy would
    // fail, since by default it refuses to overwrite files that exist.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(content::DataDir(), dir, std::filesystem::copy_options::recursive);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Both streams are temporaries that close at the end of their statement. So the file is read in
  // full before it is reopened for writing, and written out in full before `Load()` reads it.
  void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json doc;
    std::ifstream(dir / file) >> doc;
    change(doc);
    std::ofstream(dir / file) << doc.dump(2);
  }
  std::string Load() {
    // A fresh object for each load, so no values from an earlier load can stand in for what the
    // broken file lacks.
    content::ConfigData d;
    return content::LoadConfigData(dir.string(), d);
  }
};

TEST_F(BrokenData, MissingAndMalformedFiles) {
  std::filesystem::remove(dir / "MapConfig.json");
  EXPECT_EQ(Load(), "cannot read \"" + (dir / "MapConfig.json").string() + "\": No such file or directory");

  // The doubled comma stands on the third line of this text, which is the line number looked for
  // below.
  std::ofstream(dir / "MapConfig.json") << "{\n  \"MapStructs\": [\n    {\"UnlockLevel\": 0,,\n";
  const std::string error = Load();
  // `rfind` with position 0 matches only at the start, so this is a prefix test. The rest of the
  // message is not pinned, apart from its line number.
  EXPECT_EQ(error.rfind("\"" + (dir / "MapConfig.json").string() + "\": invalid JSON: ", 0), 0u) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST_F(BrokenData, EachFaultIsNamedWithItsPlace) {
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> change;
    const char* message;
  };
  // Indexes and counts in the messages describe the file after the edit: erasing one of ten
  // materials gives "has 9".
  const Case cases[] = {
      {"SkiffConfig.json", [](auto& j) { j["SkiffConfigStructs"][1]["moveStructs"]["speed"] = "fast"; },
       "SkiffConfigStructs[1].moveStructs.speed: expected a number, found string"},
      {"SkiffConfig.json", [](auto& j) { j["SkiffConfigStructs"][2]["materials"].erase(0); },
       "SkiffConfigStructs[2].materials: needs one entry per colour index (10), has 9"},
      {"SkiffConfig.json",
       [](auto& j) {
         // The later of the two skins that share a key is the one reported, hence index 1 although
         // the key comes from index 0.
         j["SkiffConfigStructs"][1]["airSkinCfg"]["key"] = j["SkiffConfigStructs"][0]["airSkinCfg"]["key"];
       },
       "SkiffConfigStructs[1].airSkinCfg.key: \"SkinDart\" is used by an earlier skin"},
      {"SkiffConfig.json",
       [](auto& j) {
         // Three numbers fit neither the two-number nor the four-number form of a key.
         j["FoodCurve"][1] = {0.5, 1, 2};
       },
       "FoodCurve[1]: expected a key [time, value] or [time, value, inTangent, outTangent]"},
      {"MainConfig.json", [](auto& j) { j["StartRadiuss"] = 10; }, "StartRadiuss: unknown field"},
      {"MainConfig.json", [](auto& j) { j["uiColors"][4]["LightColor"] = "#GG0000"; },
       "uiColors[4].LightColor: colour \"#GG0000\" has a character that is not hexadecimal"},
      {"ShopSkillConfig.json", [](auto& j) { j.erase("OfflineTimeMax"); }, "OfflineTimeMax: missing"},
      {"UserConfig.json", [](auto& j) { j["EXLevelInfos"][3] = 0; },
       "EXLevelInfos[3]: every level from 1 on must require more than 0"},
      {"UserConfig.json", [](auto& j) { j["GoldkillRwards"].erase(9); },
       "GoldkillRwards: needs an entry for each of 0..9, has 9"},
      {"UserConfig.json", [](auto& j) { j["EXRwards"][0] = 5000000000LL; },
       "EXRwards[0]: whole number out of the 32-bit range"},
      {"SkiffAIConfig.json", [](auto& j) { j["AiLevelIndexStructs"][2]["AiLevelIndex"][4] = 7; },
       "AiLevelIndexStructs[2].AiLevelIndex[4]: names entry 7, but there are 4"},
      {"SkiffAIConfig.json", [](auto& j) { j["AiLevelIndexStructs"][0]["AiLevelIndex"].erase(0); },
       "AiLevelIndexStructs[0].AiLevelIndex: needs one entry index per bot (9), has 8"},
  };
  for (const Case& c : cases) {
    // Restores the whole folder before each edit. Otherwise the faults would pile up and a case
    // could report the fault of an earlier one.
    SetUp();
    Edit(c.file, c.change);
    EXPECT_EQ(Load(), (dir / c.file).string() + ": " + c.message);
  }
}

}  // namespace

namespace {

// Counts, prices, times and scales beyond any sensible value stop the load, naming the
// file, the place and the value: the game's arithmetic on them would leave its types.
TEST(ConfigRanges, ValuesOutOfRangeAreNamedWithFileAndPlace) {
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"ShopSkillConfig.json", [](auto& j) { j["SkillOfflineRewardRanges"][2]["value"] = 1e30; },
       "SkillOfflineRewardRanges[2].value: 1e+30 is outside 0..1000000000 (an amount of gold)"},
      {"ShopSkillConfig.json", [](auto& j) { j["SkillAttackRates"][0]["goldValue"] = -1; },
       "SkillAttackRates[0].goldValue: -1 is outside 0..1000000000 (an amount of gold)"},
      {"ShopSkillConfig.json",
       [](auto& j) {
         // Each of the two values is inside its own range; only their combination is too much. The
         // reported 10512000000 is 100000 times 105120, which works out as one payment for every
         // five of the 525600 minutes.
         j["OfflineTimeMax"] = 525600;
         j["SkillOfflineRewardRanges"][1]["value"] = 100000;
       },
       "SkillOfflineRewardRanges[1].value: pays 10512000000 gold for OfflineTimeMax minutes away, more than "
       "1000000000"},
      {"ShopSkillConfig.json", [](auto& j) { j["OfflineTimeMin"] = -5; },
       "OfflineTimeMin: -5 is outside 0..525600 (a time in minutes)"},
      {"SkiffConfig.json", [](auto& j) { j["SkiffConfigStructs"][1]["moveStructs"]["speed"] = 3e38; },
       "SkiffConfigStructs[1].moveStructs.speed: 3e+38 is outside 0..10000 (a size or speed)"},
      {"SkiffConfig.json", [](auto& j) { j["AirDeadFoodNum"] = 2000000000; },
       "AirDeadFoodNum: 2000000000 is outside 0..100000 (a count)"},
      {"SkiffConfig.json",
       [](auto& j) {
         // Both ends are replaced, but 70 lies within 1..179, so only index 0 is named.
         j["camfieldLimit"] = {0, 70};
       },
       "camfieldLimit[0]: 0 is outside 1..179 (a field of view in degrees)"},
      {"SkiffConfig.json", [](auto& j) { j["FoodCurve"][3][0] = 1e9; },
       "FoodCurve[3][0]: 1000000000 is outside 0..3600 (a time in seconds)"},
      {"MainConfig.json", [](auto& j) { j["ReduceRadiusTime"] = 2147483647; },
       "ReduceRadiusTime: 2147483647 is outside 0..3600 (a time in seconds)"},
      {"MainConfig.json", [](auto& j) { j["StartRadius"] = 1e20; },
       "StartRadius: 1e+20 is outside 0..10000 (a size or speed)"},
      {"MapConfig.json", [](auto& j) { j["MapStructs"][1]["FoodNum"] = 1000000; },
       "MapStructs[1].FoodNum: 1000000 is outside 0..100000 (a count)"},
      {"UserConfig.json", [](auto& j) { j["GoldRwards"][0] = 2000000000; },
       "GoldRwards[0]: 2000000000 is outside 0..1000000000 (an amount of gold)"},
      {"UserConfig.json", [](auto& j) { j["EXKillRwards"][9] = -3; },
       "EXKillRwards[9]: -3 is outside 0..1000000000 (an amount of experience)"},
      {"SkiffAIConfig.json", [](auto& j) { j["SkiffAIConfigStructs"][0]["MaxAttackTimer"] = 1e7; },
       "SkiffAIConfigStructs[0].MaxAttackTimer: 10000000 is outside 0..3600 (a time in seconds)"},
      {"SkiffAIConfig.json", [](auto& j) { j["SkiffAIConfigStructs"][1]["RangeSkill"]["value2"] = -1; },
       "SkiffAIConfigStructs[1].RangeSkill.value2: -1 is outside 0..10000 (a size or speed)"},
  };
  for (const Case& c : cases) {
    // All cases fail on the same lines of this loop, so the trace tells which one it was.
    SCOPED_TRACE(c.message);
    nlohmann::json doc;
    std::ifstream(content::DataDir() + "/" + c.file) >> doc;
    content::ConfigData d;
    // The unchanged text must load first. That proves the error below comes from the edit and not
    // from the authored data.
    ASSERT_EQ(content::LoadConfigText(c.file, doc.dump(), d), "");
    c.change(doc);
    // The text is loaded from memory under its bare file name, so the message starts with that
    // name and not with a full path as in the folder tests above.
    EXPECT_EQ(content::LoadConfigText(c.file, doc.dump(), d), std::string(c.file) + ": " + c.message);
  }
}

}  // namespace
