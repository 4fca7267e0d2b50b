// Start-up loading and checking of the authored configuration records.
#include "content/ConfigData.h"

#include <set>

#include "config/ConfigJson.h"
#include "content/ConfigOverrides.h"
#include "content/Sprites.h"
#include "engine/core/Json.h"

namespace content {

namespace {

void Check(bool ok, const std::string& where, const std::string& what) {
  if (!ok) throw ConfigJsonError(where + ": " + what);
}

std::string At(const char* table, size_t i) { return std::string(table) + "[" + std::to_string(i) + "]"; }

void CheckColorTable(size_t size, const std::string& where) {
  Check(size == UserConfig::kColorCount, where,
        "needs one entry per colour index (10), has " + std::to_string(size));
}

void CheckRange(glm::vec2 v, const std::string& where) { Check(v.x <= v.y, where, "minimum above maximum"); }

void Validate(const SkiffConfig& c) {
  Check(!c.SkiffConfigStructs.empty(), "SkiffConfigStructs", "needs at least one skin");
  Check(c.SkiffConfigStructs.front().airSkinCfg.UnlockLevel == 0,
        "SkiffConfigStructs[0].airSkinCfg.UnlockLevel", "the first skin must be open from level 0");
  std::set<std::string> keys;
  for (size_t i = 0; i < c.SkiffConfigStructs.size(); ++i) {
    const SkiffConfigStruct& s = c.SkiffConfigStructs[i];
    const std::string at = At("SkiffConfigStructs", i);
    CheckColorTable(s.materials.size(), at + ".materials");
    Check(!s.airSkinCfg.key.empty(), at + ".airSkinCfg.key", "is empty");
    Check(keys.insert(s.airSkinCfg.key).second, at + ".airSkinCfg.key",
          "\"" + s.airSkinCfg.key + "\" is used by an earlier skin");
    Check(s.moveStructs.speed > 0 && s.moveStructs.chaseSpeed > 0 && s.moveStructs.turnSpeed > 0,
          at + ".moveStructs", "speed, chaseSpeed and turnSpeed must be above 0");
  }
  CheckRange(c.camYLimit, "camYLimit");
  CheckRange(c.camfieldLimit, "camfieldLimit");
  CheckRange(c.AirDeadFoodDistance, "AirDeadFoodDistance");
  Check(c.AirChildFoodRate >= 0 && c.AirChildFoodRate <= 100, "AirChildFoodRate", "is a percentage, 0..100");
  Check(c.AirDeadFoodNum >= 0, "AirDeadFoodNum", "must not be negative");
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
  Check(c.EndRadius >= 0 && c.EndRadius <= c.StartRadius, "EndRadius", "must lie in 0..StartRadius");
  Check(c.ReduceRadiusTime >= 0, "ReduceRadiusTime", "must not be negative");
  Check(c.ReduceRadiusSpeed >= 0, "ReduceRadiusSpeed", "must not be negative");
  Check(c.MoveTime >= 0, "MoveTime", "must not be negative");
  Check(!c.CameraMove.Empty(), "CameraMove", "needs at least one key");
}

void Validate(const MapConfig& c) {
  Check(!c.MapStructs.empty(), "MapStructs", "needs at least one map");
  Check(c.MapStructs.front().UnlockLevel == 0, "MapStructs[0].UnlockLevel",
        "the first map must be open from level 0");
  for (size_t i = 0; i < c.MapStructs.size(); ++i)
    Check(c.MapStructs[i].FoodNum >= 0 && c.MapStructs[i].AddFoodNum >= 0, At("MapStructs", i),
          "food counts must not be negative");
}

void CheckSkill(const std::vector<SkillProperty>& levels, const char* table) {
  Check(!levels.empty(), table, "needs at least one level");
  for (size_t i = 0; i < levels.size(); ++i)
    Check(levels[i].goldValue >= 0, At(table, i) + ".goldValue", "must not be negative");
}

void Validate(const ShopSkillConfig& c) {
  CheckSkill(c.SkillAttackRanges, "SkillAttackRanges");
  CheckSkill(c.SkillAttackRates, "SkillAttackRates");
  CheckSkill(c.SkillOfflineRewardRanges, "SkillOfflineRewardRanges");
  Check(c.bulletMaxSpeed > 0, "bulletMaxSpeed", "must be above 0");
  Check(c.OfflineTimeMin >= 0, "OfflineTimeMin", "must not be negative");
  Check(c.OfflineTimeMax >= c.OfflineTimeMin, "OfflineTimeMax", "must not be below OfflineTimeMin");
}

// A match has ten skiffs: ranks 0..9 and kill counts 0..9 index the tables directly.
void CheckTen(const std::vector<int>& table, const char* name) {
  Check(table.size() >= 10, name, "needs an entry for each of 0..9, has " + std::to_string(table.size()));
}

void Validate(const UserConfig& c) {
  CheckTen(c.GoldRwards, "GoldRwards");
  CheckTen(c.GoldkillRwards, "GoldkillRwards");
  CheckTen(c.EXRwards, "EXRwards");
  CheckTen(c.EXKillRwards, "EXKillRwards");
  Check(c.EXLevelInfos.size() >= 2, "EXLevelInfos", "needs at least the entries for levels 0 and 1");
  for (size_t i = 1; i < c.EXLevelInfos.size(); ++i)
    Check(c.EXLevelInfos[i] > 0, At("EXLevelInfos", i), "every level from 1 on must require more than 0");
  Check(c.SoundVoice >= 0 && c.SoundVoice <= 1, "SoundVoice", "is a volume, 0..1");
  Check(c.MusicVoice >= 0 && c.MusicVoice <= 1, "MusicVoice", "is a volume, 0..1");
}

void Validate(const SkiffAIConfig& c) {
  Check(!c.SkiffAIConfigStructs.empty(), "SkiffAIConfigStructs", "needs at least one difficulty entry");
  Check(!c.AiLevelIndexStructs.empty(), "AiLevelIndexStructs", "needs at least one level row");
  for (size_t i = 0; i < c.SkiffAIConfigStructs.size(); ++i) {
    CheckRange(c.SkiffAIConfigStructs[i].ForeachAttackAngle,
               At("SkiffAIConfigStructs", i) + ".ForeachAttackAngle");
    CheckRange(c.SkiffAIConfigStructs[i].RunAwayAngle, At("SkiffAIConfigStructs", i) + ".RunAwayAngle");
  }
  const int entries = static_cast<int>(c.SkiffAIConfigStructs.size());
  for (size_t r = 0; r < c.AiLevelIndexStructs.size(); ++r) {
    const auto& row = c.AiLevelIndexStructs[r].AiLevelIndex;
    const std::string at = At("AiLevelIndexStructs", r) + ".AiLevelIndex";
    Check(row.size() == AiLevelIndexStruct::kBotsPerMatch, at,
          "needs one entry index per bot (9), has " + std::to_string(row.size()));
    for (size_t b = 0; b < row.size(); ++b)
      Check(row[b] >= 0 && row[b] < entries, at + "[" + std::to_string(b) + "]",
            "names entry " + std::to_string(row[b]) + ", but there are " + std::to_string(entries));
  }
}

template <class Record>
void LoadFile(const std::string& dir, const char* name, Record& out, const ConfigOverrides* overrides) {
  const std::string path = dir + "/" + name;
  // The file reader's and parser's messages already name the file.
  engine::Parsed<engine::Json> doc = engine::ReadJsonFile(path);
  if (!doc) throw ConfigJsonError(doc.error);
  if (overrides) {
    if (std::string error = overrides->Apply(name, *doc); !error.empty()) throw ConfigJsonError(error);
  }
  try {
    ReadConfig(*doc, out);
    Validate(out);
  } catch (const ConfigJsonError& e) {
    throw ConfigJsonError(path + ": " + e.what());
  }
}

}  // namespace

std::string DataDir() { return (ContentDir() / "data").string(); }

std::string LoadConfigData(const std::string& dir, ConfigData& out, const ConfigOverrides* overrides) {
  try {
    LoadFile(dir, kSkiffConfigFile, out.skiff, overrides);
    LoadFile(dir, kMainConfigFile, out.main, overrides);
    LoadFile(dir, kMapConfigFile, out.map, overrides);
    LoadFile(dir, kShopSkillConfigFile, out.shopSkill, overrides);
    LoadFile(dir, kUserConfigFile, out.user, overrides);
    LoadFile(dir, kSkiffAIConfigFile, out.ai, overrides);
  } catch (const ConfigJsonError& e) {
    return e.what();
  }
  out.user.aiConfig = &out.ai;
  return {};
}

}  // namespace content
