// Command-line tuning overrides: what FILE.KEY=VALUE accepts, what it refuses and with
// which message, and that the loaded records carry the new values.
#include <gtest/gtest.h>

#include <string>

#include "content/ConfigData.h"
#include "content/ConfigOverrides.h"

namespace {

// Checks command-line overrides in two stages. A table of texts goes through Add, which judges the
// form, and then Check, which resolves the path and the value type against the real data files;
// each row expects acceptance or part of a message. The second test loads the same data with and
// without overrides and compares the records, which shows both the changed values and the
// untouched neighbours. It also covers a value that passes both stages and is refused only when
// the record is read.
struct Case {
  const char* text;
  const char* error;  // a part of the one message; empty: accepted
};

// Returns the first failure as text: a malformed argument stops at Add, and only a well-formed one
// reaches Check. A fresh ConfigOverrides per call keeps the cases independent of one another.
std::string Outcome(const char* text) {
  content::ConfigOverrides o;
  std::string error;
  if (!o.Add(text, error)) return error;
  return o.Check(content::DataDir());
}

TEST(ConfigOverrides, AcceptsPathsIntoTheFilesAndRefusesWhatDoesNotFit) {
  // The accepted rows show how values are read. A number field takes whole and decimal numbers, a
  // text field takes bare words with spaces or a quoted string, and a list can be replaced whole
  // or one element at a time. Indexes count from 0.
  const Case cases[] = {
      {"SkiffConfig.CirclePercentage=1.2", ""},
      {"SkiffConfig.CirclePercentage=2", ""},
      {"SkiffAIConfig.SkiffAIConfigStructs[2].ForeachAttackRadius=9", ""},
      {"SkiffAIConfig.SkiffAIConfigStructs[0].ForeachAttackAngle[1]=45.5", ""},
      {"SkiffAIConfig.SkiffAIConfigStructs[0].ForeachAttackAngle=[-10,10]", ""},
      {"SkiffAIConfig.AiLevelIndexStructs[0].AiLevelIndex[8]=2", ""},
      {"SkiffAIConfig.SkiffAIConfigStructs[1].LeveKey=Brutal mode", ""},
      {"SkiffAIConfig.SkiffAIConfigStructs[1].LeveKey=\"quoted\"", ""},
      {"ShopSkillConfig.SkillAttackRanges[0].value=5.5", ""},
      {"UserConfig.GoldRwards[0]=0", ""},
      // malformed
      {"SkiffConfig", "--set takes FILE.KEY=VALUE"},
      {"CirclePercentage=1", "--set takes FILE.KEY=VALUE"},
      {"SkiffConfig.=1", "is not a key path"},
      {"SkiffConfig.A..B=1", "is not a key path"},
      {"SkiffConfig.A[x]=1", "is not a key path"},
      {"SkiffConfig.A[1=1", "is not a key path"},
      {"SkiffConfig.A[-1]=1", "is not a key path"},
      // unknown file, missing path
      {"Nope.X=1", "no data file \"Nope\""},
      {"SkiffConfig.json.X=1", "SkiffConfig.json does not exist"},  // the name comes without .json
      {"SkiffConfig.Nope=1", "SkiffConfig.Nope does not exist"},
      {"SkiffAIConfig.SkiffAIConfigStructs[99].RunRadius=1",
       "SkiffAIConfigStructs[99] does not exist (the list has"},
      {"SkiffConfig.CirclePercentage[0]=1", "CirclePercentage[0] does not exist (not a list)"},
      {"SkiffConfig.CirclePercentage.X=1", "CirclePercentage.X does not exist"},
      // wrong type
      {"SkiffConfig.CirclePercentage=abc", "SkiffConfig.CirclePercentage takes a number, not \"abc\""},
      {"SkiffConfig.CirclePercentage=true", "takes a number"},
      {"SkiffConfig.CirclePercentage=", "takes a number"},
      {"SkiffAIConfig.SkiffAIConfigStructs[0].ForeachAttackAngle=3", "takes a JSON array"},
      {"SkiffAIConfig.SkiffAIConfigStructs[0]=[1]", "takes a JSON object"},
  };
  for (const Case& c : cases) {
    // Adds the override text to any failure below, since all rows share the same two assertions.
    SCOPED_TRACE(c.text);
    const std::string got = Outcome(c.text);
    // Searching for an empty text succeeds in any string, so accepted rows need an exact
    // comparison; otherwise an unexpected error would pass.
    if (*c.error == '\0') {
      EXPECT_EQ(got, "");
    } else {
      EXPECT_NE(got.find(c.error), std::string::npos) << got;
    }
  }
}

TEST(ConfigOverrides, TheLoadedRecordsCarryTheValuesAndTheLastOneWins) {
  content::ConfigOverrides o;
  std::string error;
  ASSERT_TRUE(o.Add("SkiffConfig.CirclePercentage=1.25", error)) << error;
  ASSERT_TRUE(o.Add("SkiffAIConfig.SkiffAIConfigStructs[1].RunRadius=3", error)) << error;
  // Same path as the line before with another value. Both are accepted, and 4.5 must win over 3
  // because it was added later.
  ASSERT_TRUE(o.Add("SkiffAIConfig.SkiffAIConfigStructs[1].RunRadius=4.5", error)) << error;
  ASSERT_TRUE(o.Add("SkiffAIConfig.SkiffAIConfigStructs[1].LeveKey=Brutal", error)) << error;
  // plain is loaded without overrides and serves as the baseline, so the test does not depend on
  // the tuning numbers in the data files.
  content::ConfigData plain, tuned;
  ASSERT_EQ(content::LoadConfigData(content::DataDir(), plain), "");
  // The overrides are passed by pointer and are optional, as the load above shows. An empty result
  // means success.
  ASSERT_EQ(content::LoadConfigData(content::DataDir(), tuned, &o), "");
  EXPECT_FLOAT_EQ(tuned.skiff.CirclePercentage, 1.25f);
  EXPECT_FLOAT_EQ(tuned.ai.SkiffAIConfigStructs[1].RunRadius, 4.5f);
  EXPECT_EQ(tuned.ai.SkiffAIConfigStructs[1].LeveKey, "Brutal");
  // Nothing else moved.
  EXPECT_FLOAT_EQ(tuned.ai.SkiffAIConfigStructs[0].RunRadius, plain.ai.SkiffAIConfigStructs[0].RunRadius);
  EXPECT_FLOAT_EQ(tuned.skiff.skiffChildSpeed, plain.skiff.skiffChildSpeed);

  // A value the record refuses stops the load with the record's message.
  content::ConfigOverrides bad;
  ASSERT_TRUE(bad.Add("SkiffConfig.AirDeadFoodNum=1.5", error));
  // Check is satisfied because 1.5 is a number, like the value it replaces. The field's own reader
  // is stricter and rejects it below.
  EXPECT_EQ(bad.Check(content::DataDir()), "");
  content::ConfigData refused;
  // Only the field name is looked for, so the rest of the message may be reworded freely.
  EXPECT_NE(content::LoadConfigData(content::DataDir(), refused, &bad).find("AirDeadFoodNum"),
            std::string::npos);
}

}  // namespace
