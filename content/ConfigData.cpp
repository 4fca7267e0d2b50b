// Start-up loading and checking of the authored configuration records.
#include "content/ConfigData.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>

#include "content/ConfigOverrides.h"
#include "content/Sprites.h"
#include "engine/core/Json.h"
#include "game/config/ConfigJson.h"

namespace content {

namespace {

// Throws ConfigJsonError as "where: what" on a false condition, so the first broken rule ends the
// whole validation and later lines may rely on it. The callers' message strings are built even
// when the check passes, so their arguments must be valid to evaluate either way.
void Check(bool ok, const std::string& where, const std::string& what) {
  if (!ok) throw ConfigJsonError(where + ": " + what);
}

// Gives the path of a table row as error messages show it: At("MapStructs", 3) is "MapStructs[3]".
std::string At(const char* table, size_t i) { return std::string(table) + "[" + std::to_string(i) + "]"; }

// The size must match exactly, since a longer table is refused as well as a shorter one. The 10 in
// the text is written by hand and has to follow UserConfig::kColorCount.
void CheckColorTable(size_t size, const std::string& where) {
  Check(size == UserConfig::kColorCount, where,
        "needs one entry per colour index (10), has " + std::to_string(size));
}

// Equal ends pass, giving a range of one value. A NaN at either end fails, because the comparison
// is then false.
void CheckRange(glm::vec2 v, const std::string& where) { Check(v.x <= v.y, where, "minimum above maximum"); }

// What a number stands for and the values that make sense for it. Beyond these a value is
// a typing error, and the arithmetic that uses it (prices times levels, minutes times
// gold, speeds times seconds) would leave its type.
struct Span {
  // Both bounds are inclusive. They are doubles so that int and float fields can be compared
  // against the same span without rounding.
  double lo, hi;
  const char* what;
};
constexpr Span kCount{0, 100000, "a count"};
constexpr Span kLevel{0, 100000, "a level"};
// One billion still fits a 32-bit int, whose largest value is 2,147,483,647.
constexpr Span kGold{0, 1e9, "an amount of gold"};
constexpr Span kExperience{0, 1e9, "an amount of experience"};
constexpr Span kSeconds{0, 3600, "a time in seconds"};
constexpr Span kMinutes{0, 525600, "a time in minutes"};  // a year
constexpr Span kScale{0, 10000, "a size or speed"};
constexpr Span kPosition{-10000, 10000, "a position"};
constexpr Span kAngle{-360, 360, "an angle in degrees"};
constexpr Span kFieldOfView{1, 179, "a field of view in degrees"};
constexpr Span kSlope{-1e6, 1e6, "a curve slope"};

// Whole numbers in full, others as the shortest text that reads back as the same number.
template <class T>
std::string Number(T v) {
  // The 1e15 limit keeps the cast to int64_t in range and lies below 2^53, up to which a double
  // holds each whole number exactly. So 3600.0 prints as "3600". Infinity and NaN fail this test
  // and go on to to_chars.
  if (std::trunc(static_cast<double>(v)) == static_cast<double>(v) &&
      std::fabs(static_cast<double>(v)) < 1e15)
    return std::to_string(static_cast<int64_t>(v));
  // The shortest form of a double needs far fewer than 64 characters. to_chars gets v in its own
  // type, so a float 0.1f prints as "0.1" and not with the extra digits it would show as a double.
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Checks one number against a span, ends included. A MoveTime of 4000 against kSeconds fails with
// "MoveTime: 4000 is outside 0..3600 (a time in seconds)".
template <class T>
void In(T v, const Span& span, const std::string& where) {
  // The test asks whether the value is inside rather than outside, so a NaN, for which both
  // comparisons are false, is rejected. Returning here also avoids building the message for values
  // that pass.
  if (static_cast<double>(v) >= span.lo && static_cast<double>(v) <= span.hi) return;
  Check(false, where,
        Number(v) + " is outside " + Number(span.lo) + ".." + Number(span.hi) + " (" + span.what + ")");
}

// Checks a vector component by component through the scalar overload, so a bad maximum in
// camYLimit is reported as "camYLimit[1]".
template <int N>
void In(const glm::vec<N, float>& v, const Span& span, const std::string& where) {
  for (int i = 0; i < N; ++i) In(v[i], span, where + "[" + std::to_string(i) + "]");
}

// An empty table passes here; callers that need entries check the size themselves.
template <class T>
void InEach(const std::vector<T>& values, const Span& span, const std::string& where) {
  for (size_t i = 0; i < values.size(); ++i) In(values[i], span, where + "[" + std::to_string(i) + "]");
}

// Keys' times are seconds of an animation; values are heights and scales.
void InCurve(const engine::AnimationCurve& curve, const std::string& where) {
  // The suffixes [0] to [3] number the time, value, in tangent and out tangent of a key, so
  // "FoodCurve[2][1]" is the value of the third key. A curve without keys passes, which is why the
  // Validate functions test Empty() separately.
  const auto& keys = curve.Keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    In(keys[i].time, kSeconds, at + "[0]");
    In(keys[i].value, kPosition, at + "[1]");
    In(keys[i].inTangent, kSlope, at + "[2]");
    In(keys[i].outTangent, kSlope, at + "[3]");
  }
}

// The meaning of value and value2 differs from skill to skill, so the caller supplies their spans;
// goldValue is an amount of gold in each case.
void In(const SkillProperty& p, const Span& value, const Span& value2, const std::string& where) {
  In(p.value, value, where + ".value");
  In(p.value2, value2, where + ".value2");
  In(p.goldValue, kGold, where + ".goldValue");
}

// The test for an empty table must come first, because the next check calls front(), which is
// undefined on an empty vector.
void Validate(const SkiffConfig& c) {
  Check(!c.SkiffConfigStructs.empty(), "SkiffConfigStructs", "needs at least one skin");
  Check(c.SkiffConfigStructs.front().airSkinCfg.UnlockLevel == 0,
        "SkiffConfigStructs[0].airSkinCfg.UnlockLevel", "the first skin must be open from level 0");
  // Collects the keys seen so far, to find duplicates across the skins.
  std::set<std::string> keys;
  for (size_t i = 0; i < c.SkiffConfigStructs.size(); ++i) {
    const SkiffConfigStruct& s = c.SkiffConfigStructs[i];
    const std::string at = At("SkiffConfigStructs", i);
    CheckColorTable(s.materials.size(), at + ".materials");
    Check(!s.airSkinCfg.key.empty(), at + ".airSkinCfg.key", "is empty");
    // insert() reports false in .second when the key is already present, so the error names the
    // later of two skins that share a key.
    Check(keys.insert(s.airSkinCfg.key).second, at + ".airSkinCfg.key",
          "\"" + s.airSkinCfg.key + "\" is used by an earlier skin");
    // kScale admits 0, so the three speeds that must be positive need this stricter test besides
    // their spans below.
    Check(s.moveStructs.speed > 0 && s.moveStructs.chaseSpeed > 0 && s.moveStructs.turnSpeed > 0,
          at + ".moveStructs", "speed, chaseSpeed and turnSpeed must be above 0");
    In(s.moveStructs.speed, kScale, at + ".moveStructs.speed");
    In(s.moveStructs.turnSpeedFactor, kScale, at + ".moveStructs.turnSpeedFactor");
    In(s.moveStructs.maxTiltAngle, kAngle, at + ".moveStructs.maxTiltAngle");
    In(s.moveStructs.turnSpeed, kScale, at + ".moveStructs.turnSpeed");
    In(s.moveStructs.chaseSpeed, kScale, at + ".moveStructs.chaseSpeed");
    In(s.airSkinCfg.Gold, kGold, at + ".airSkinCfg.Gold");
    In(s.airSkinCfg.UnlockLevel, kLevel, at + ".airSkinCfg.UnlockLevel");
  }
  In(c.camYLimit, kPosition, "camYLimit");
  In(c.camYoffsetSpeed, kScale, "camYoffsetSpeed");
  In(c.camfieldLimit, kFieldOfView, "camfieldLimit");
  In(c.camfieldOfViewSpeed, kScale, "camfieldOfViewSpeed");
  In(c.FoodColliderOrginRadius, kScale, "FoodColliderOrginRadius");
  In(c.FoodColliderGrowSpeed, kScale, "FoodColliderGrowSpeed");
  In(c.ShooterColliderZGrowSpeed, kScale, "ShooterColliderZGrowSpeed");
  In(c.skiffChildSpeed, kScale, "skiffChildSpeed");
  In(c.CirclePercentage, kScale, "CirclePercentage");
  In(c.TariangleOffSet, kScale, "TariangleOffSet");
  InCurve(c.FoodCurve, "FoodCurve");
  InCurve(c.FoodOnEatCurve, "FoodOnEatCurve");
  InCurve(c.FoodOnGroundScaleCurve, "FoodOnGroundScaleCurve");
  InCurve(c.FoodOnEatScaleCurve, "FoodOnEatScaleCurve");
  In(c.AirDeadFoodNum, kCount, "AirDeadFoodNum");
  In(c.AirDeadFoodRadius, kScale, "AirDeadFoodRadius");
  In(c.AirDeadFoodDistance, kScale, "AirDeadFoodDistance");
  // The spans above bound each end by itself; these checks compare the two ends with each other.
  CheckRange(c.camYLimit, "camYLimit");
  CheckRange(c.camfieldLimit, "camfieldLimit");
  CheckRange(c.AirDeadFoodDistance, "AirDeadFoodDistance");
  Check(c.AirChildFoodRate >= 0 && c.AirChildFoodRate <= 100, "AirChildFoodRate", "is a percentage, 0..100");
  Check(c.AirDeadFoodNum >= 0, "AirDeadFoodNum", "must not be negative");
  // One check covers four curves, so the error is filed under FoodCurve whichever of them is
  // empty.
  Check(!c.FoodCurve.Empty() && !c.FoodOnEatCurve.Empty() && !c.FoodOnGroundScaleCurve.Empty() &&
            !c.FoodOnEatScaleCurve.Empty(),
        "FoodCurve", "the four food curves need at least one key each");
}

void Validate(const MainConfig& c) {
  CheckColorTable(c.uiColors.size(), "uiColors");
  CheckColorTable(c.bulletMats.size(), "bulletMats");
  CheckColorTable(c.foodMats.size(), "foodMats");
  CheckColorTable(c.foodPsMats.size(), "foodPsMats");
  Check(c.StartRadius > 0, "StartRadius", "must be above 0");
  // This also bounds EndRadius from above: it cannot exceed StartRadius, which the kScale check
  // below holds to 10000.
  Check(c.EndRadius >= 0 && c.EndRadius <= c.StartRadius, "EndRadius", "must lie in 0..StartRadius");
  Check(c.ReduceRadiusTime >= 0, "ReduceRadiusTime", "must not be negative");
  Check(c.ReduceRadiusSpeed >= 0, "ReduceRadiusSpeed", "must not be negative");
  Check(c.MoveTime >= 0, "MoveTime", "must not be negative");
  Check(!c.CameraMove.Empty(), "CameraMove", "needs at least one key");
  In(c.wallNum, kCount, "wallNum");
  In(c.StartRadius, kScale, "StartRadius");
  In(c.ReduceRadiusTime, kSeconds, "ReduceRadiusTime");
  In(c.ReduceRadiusSpeed, kScale, "ReduceRadiusSpeed");
  In(c.foodY, kPosition, "foodY");
  In(c.CameraMovePostion, kPosition, "CameraMovePostion");
  In(c.CameraRotatePostion, kPosition, "CameraRotatePostion");
  InCurve(c.CameraMove, "CameraMove");
  In(c.MoveTime, kSeconds, "MoveTime");
}

void Validate(const MapConfig& c) {
  Check(!c.MapStructs.empty(), "MapStructs", "needs at least one map");
  // front() relies on the check for an empty table just before it. The unlock levels of later maps
  // are bounded in the loop but not compared with one another.
  Check(c.MapStructs.front().UnlockLevel == 0, "MapStructs[0].UnlockLevel",
        "the first map must be open from level 0");
  for (size_t i = 0; i < c.MapStructs.size(); ++i) {
    const MapStruct& m = c.MapStructs[i];
    In(m.UnlockLevel, kLevel, At("MapStructs", i) + ".UnlockLevel");
    In(m.FoodNum, kCount, At("MapStructs", i) + ".FoodNum");
    In(m.AddFoodNum, kCount, At("MapStructs", i) + ".AddFoodNum");
  }
}

// Checks one skill's table of levels: at least one row, then each row against the spans given for
// value and value2. Errors read like "SkillAttackRates[2].goldValue: ...".
void CheckSkill(const std::vector<SkillProperty>& levels, const char* table, const Span& value,
                const Span& value2) {
  Check(!levels.empty(), table, "needs at least one level");
  for (size_t i = 0; i < levels.size(); ++i) In(levels[i], value, value2, At(table, i));
}

// The spans for single fields come first, then the rules that join several fields: the order of
// the two offline times and the largest offline reward.
void Validate(const ShopSkillConfig& c) {
  CheckSkill(c.SkillAttackRanges, "SkillAttackRanges", kScale, kScale);
  CheckSkill(c.SkillAttackRates, "SkillAttackRates", kScale, kScale);
  // value: gold per 5 minutes away; value2 is not read.
  CheckSkill(c.SkillOfflineRewardRanges, "SkillOfflineRewardRanges", kGold, kPosition);
  // Excludes 0, which the kScale span on the next line would let through.
  Check(c.bulletMaxSpeed > 0, "bulletMaxSpeed", "must be above 0");
  In(c.bulletMaxSpeed, kScale, "bulletMaxSpeed");
  In(c.OfflineTimeMin, kMinutes, "OfflineTimeMin");
  In(c.OfflineTimeMax, kMinutes, "OfflineTimeMax");
  Check(c.OfflineTimeMax >= c.OfflineTimeMin, "OfflineTimeMax", "must not be below OfflineTimeMin");
  In(c.botIndexOfsset, kCount, "botIndexOfsset");
  // The most a level pays for the longest absence is gold like any other reward.
  for (size_t i = 0; i < c.SkillOfflineRewardRanges.size(); ++i) {
    // Two values that are fine alone can multiply to too much. With OfflineTimeMax at 525600 there
    // are 105,120 five-minute units: a value of 9,000 pays 946,080,000 and passes, while 10,000
    // pays 1,051,200,000 and is refused. The value is rounded down before multiplying, so 1000.5
    // counts as 1000.
    const double most = std::floor(c.SkillOfflineRewardRanges[i].value) * (c.OfflineTimeMax / 5);
    Check(most <= kGold.hi, At("SkillOfflineRewardRanges", i) + ".value",
          "pays " + Number(most) + " gold for OfflineTimeMax minutes away, more than " + Number(kGold.hi));
  }
}

// A match has ten skiffs: ranks 0..9 and kill counts 0..9 index the tables directly.
void CheckTen(const std::vector<int>& table, const char* name) {
  // Longer tables are accepted; the InEach calls that follow check their extra entries too.
  Check(table.size() >= 10, name, "needs an entry for each of 0..9, has " + std::to_string(table.size()));
}

void Validate(const UserConfig& c) {
  CheckTen(c.GoldRwards, "GoldRwards");
  CheckTen(c.GoldkillRwards, "GoldkillRwards");
  CheckTen(c.EXRwards, "EXRwards");
  CheckTen(c.EXKillRwards, "EXKillRwards");
  InEach(c.GoldRwards, kGold, "GoldRwards");
  InEach(c.GoldkillRwards, kGold, "GoldkillRwards");
  InEach(c.EXRwards, kExperience, "EXRwards");
  InEach(c.EXKillRwards, kExperience, "EXKillRwards");
  InEach(c.EXLevelInfos, kExperience, "EXLevelInfos");
  Check(c.EXLevelInfos.size() >= 2, "EXLevelInfos", "needs at least the entries for levels 0 and 1");
  // Starts at 1 because entry 0 may be 0. The kExperience span allows 0 as well, so this loop is
  // what makes the later entries positive.
  for (size_t i = 1; i < c.EXLevelInfos.size(); ++i)
    Check(c.EXLevelInfos[i] > 0, At("EXLevelInfos", i), "every level from 1 on must require more than 0");
  Check(c.SoundVoice >= 0 && c.SoundVoice <= 1, "SoundVoice", "is a volume, 0..1");
  Check(c.MusicVoice >= 0 && c.MusicVoice <= 1, "MusicVoice", "is a volume, 0..1");
}

// Checks the difficulty entries first, then the rows that refer to them by index.
void Validate(const SkiffAIConfig& c) {
  Check(!c.SkiffAIConfigStructs.empty(), "SkiffAIConfigStructs", "needs at least one difficulty entry");
  Check(!c.AiLevelIndexStructs.empty(), "AiLevelIndexStructs", "needs at least one level row");
  for (size_t i = 0; i < c.SkiffAIConfigStructs.size(); ++i) {
    const SkiffAIConfigStruct& e = c.SkiffAIConfigStructs[i];
    const std::string at = At("SkiffAIConfigStructs", i);
    CheckRange(e.ForeachAttackAngle, at + ".ForeachAttackAngle");
    CheckRange(e.RunAwayAngle, at + ".RunAwayAngle");
    In(e.CanGotoAttackTime, kSeconds, at + ".CanGotoAttackTime");
    In(e.GotoAttackDelayTime, kSeconds, at + ".GotoAttackDelayTime");
    In(e.ForeachAttackRadius, kScale, at + ".ForeachAttackRadius");
    In(e.ForeachAttackAngle, kAngle, at + ".ForeachAttackAngle");
    In(e.RunAwayAngle, kAngle, at + ".RunAwayAngle");
    In(e.RunAwayDelayTimer, kSeconds, at + ".RunAwayDelayTimer");
    In(e.MaxAttackTimer, kSeconds, at + ".MaxAttackTimer");
    In(e.AttackChildCounts, kCount, at + ".AttackChildCounts");
    In(e.ForeachFoodRadius, kScale, at + ".ForeachFoodRadius");
    In(e.EatFoodChildCount, kCount, at + ".EatFoodChildCount");
    In(e.RunRadius, kScale, at + ".RunRadius");
    In(e.FireSkill, kScale, kScale, at + ".FireSkill");
    In(e.RangeSkill, kScale, kScale, at + ".RangeSkill");
  }
  // Converted to int so that the indices are compared as signed numbers; with three entries, 0 to
  // 2 are valid and -1 is refused.
  const int entries = static_cast<int>(c.SkiffAIConfigStructs.size());
  for (size_t r = 0; r < c.AiLevelIndexStructs.size(); ++r) {
    const auto& row = c.AiLevelIndexStructs[r].AiLevelIndex;
    const std::string at = At("AiLevelIndexStructs", r) + ".AiLevelIndex";
    // Each row needs exactly one index per bot. Different bots may name the same entry, since
    // repeats are not checked.
    Check(row.size() == AiLevelIndexStruct::kBotsPerMatch, at,
          "needs one entry index per bot (9), has " + std::to_string(row.size()));
    for (size_t b = 0; b < row.size(); ++b)
      Check(row[b] >= 0 && row[b] < entries, at + "[" + std::to_string(b) + "]",
            "names entry " + std::to_string(row[b]) + ", but there are " + std::to_string(entries));
  }
}

// Fills the record from the document, then validates it; the record's type selects the ReadConfig
// and Validate overloads. The record is written before it is checked, so after an exception it may
// hold refused values and must not be used.
template <class Record>
void ReadChecked(const engine::Json& doc, const std::string& path, Record& out) {
  try {
    ReadConfig(doc, out);
    Validate(out);
  } catch (const ConfigJsonError& e) {
    // Puts the file in front of the field's path, giving messages such as "<path>:
    // MapStructs[1].FoodNum: ...".
    throw ConfigJsonError(path + ": " + e.what());
  }
}

// Parses one file, applies the overrides if there are some, then reads and validates. A failure at
// any of these steps leaves as a ConfigJsonError for LoadConfigData to catch.
template <class Record>
void LoadFile(const std::string& dir, const char* name, Record& out, const ConfigOverrides* overrides) {
  const std::string path = dir + "/" + name;
  // The file reader's and parser's messages already name the file.
  engine::Parsed<engine::Json> doc = engine::ReadJsonFile(path);
  if (!doc) throw ConfigJsonError(doc.error);
  if (overrides) {
    // Overrides go into the parsed document before the record is read, so overridden values pass
    // through the same validation as authored ones. Apply reports failure as a non-empty text.
    if (std::string error = overrides->Apply(name, *doc); !error.empty()) throw ConfigJsonError(error);
  }
  ReadChecked(*doc, path, out);
}

// Calls f(file name, record) for every configuration file, in kConfigFiles' order.
template <class F>
void ForEachRecord(ConfigData& c, F f) {
  // This list pairs each file name with its record, and both loaders below go through it. The
  // records have different types, so f must be a generic callable. An exception from f skips the
  // remaining files.
  f(kSkiffConfigFile, c.skiff);
  f(kMainConfigFile, c.main);
  f(kMapConfigFile, c.map);
  f(kShopSkillConfigFile, c.shopSkill);
  f(kUserConfigFile, c.user);
  f(kSkiffAIConfigFile, c.ai);
}

}  // namespace

// Loads one record from text in memory and returns an error message, or an empty string on
// success. The text is parsed before the name is looked up, so malformed text under an unknown
// name gives the parse error. Unlike LoadConfigData it takes no overrides and does not set
// user.aiConfig.
std::string LoadConfigText(const std::string& file, std::string_view text, ConfigData& out) {
  engine::Parsed<engine::Json> doc = engine::ParseJson(text);
  if (!doc) return file + ": " + doc.error;
  bool known = false;
  try {
    ForEachRecord(out, [&](const char* name, auto& record) {
      // The walk visits every record and skips those whose name differs, so the other records in
      // out stay as they were.
      if (file != name) return;
      known = true;
      ReadChecked(*doc, file, record);
    });
  } catch (const ConfigJsonError& e) {
    return e.what();
  }
  if (!known) return file + ": no such configuration file";
  return {};
}

std::string DataDir() { return (ContentDir() / "data").string(); }

// Returns the first error, or an empty string once all files are loaded. Files are read straight
// into out, so after an error the records before the failing one are already replaced and out
// should not be used as a complete set.
std::string LoadConfigData(const std::string& dir, ConfigData& out, const ConfigOverrides* overrides) {
  try {
    ForEachRecord(out, [&](const char* name, auto& record) { LoadFile(dir, name, record, overrides); });
  } catch (const ConfigJsonError& e) {
    return e.what();
  }
  // The user record points at the ai record inside the same object, so out must stay at its
  // address while the pointer is in use; a memberwise copy would still point into the original.
  // The link is made only when every file has loaded.
  out.user.aiConfig = &out.ai;
  return {};
}

}  // namespace content
