// JSON readers of the configuration records, tracking where in the document they are.
#include "game/config/ConfigJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/ai/SkiffAIConfig.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"

using nlohmann::json;

namespace {

// Throws instead of returning, so callers need no return after a failed check. An empty path means
// the root, which gives messages such as "document: expected an object, found array".
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw ConfigJsonError((path.empty() ? std::string("document") : path) + ": " + what);
}

// The word is "number" for whole and fractional values alike, so 1.5 in an int field reports
// "expected a whole number, found number".
std::string Kind(const json& j) { return j.type_name(); }

void Read(const json& j, const std::string& path, float& out) {
  if (!j.is_number()) Fail(path, "expected a number, found " + Kind(j));
  // Goes through double so that the range is checked before narrowing: 1e39 is finite as a double
  // but above the largest float, about 3.4e38, and converting it would be undefined.
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
    Fail(path, "number out of range");
  out = static_cast<float>(v);
}

void Read(const json& j, const std::string& path, int64_t& out) {
  // Goes by how the number was written: 3.0 parses as a floating-point value and is refused, while
  // 3 passes.
  if (!j.is_number_integer()) Fail(path, "expected a whole number, found " + Kind(j));
  // The parser stores non-negative whole numbers as unsigned, so 9223372036854775808 arrives
  // intact and has to be refused here; get<int64_t> would turn it negative.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    Fail(path, "number too large");
  out = j.get<int64_t>();
}

void Read(const json& j, const std::string& path, int& out) {
  int64_t v = 0;
  // The 64-bit reader refuses fractions and other kinds first, so only the range is left to test:
  // 2147483648 gets through it and fails the next check.
  Read(j, path, v);
  if (v < INT32_MIN || v > INT32_MAX) Fail(path, "whole number out of the 32-bit range");
  out = static_cast<int>(v);
}

void Read(const json& j, const std::string& path, std::string& out) {
  if (!j.is_string()) Fail(path, "expected a string, found " + Kind(j));
  out = j.get<std::string>();
}

template <int N>
void ReadFloats(const json& j, const std::string& path, float* out) {
  // The length must match exactly, so a missing or extra component is an error. Components are
  // then stored one by one, so a bad second entry leaves the first already written.
  if (!j.is_array() || j.size() != N) Fail(path, "expected a list of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) Read(j[static_cast<size_t>(i)], path + "[" + std::to_string(i) + "]", out[i]);
}

// Passing &out.x relies on glm keeping a vector's components next to each other in memory.
void Read(const json& j, const std::string& path, glm::vec2& out) { ReadFloats<2>(j, path, &out.x); }
void Read(const json& j, const std::string& path, glm::vec3& out) { ReadFloats<3>(j, path, &out.x); }

// Gives 0 to 15 for a digit of either case and -1 for any other character, which the colour reader
// tests before it combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
void Read(const json& j, const std::string& path, glm::vec4& out) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    // Alpha starts at 1, so the six-digit form is opaque.
    float c[4] = {0, 0, 0, 1};
    // Takes one pair of digits per turn after the '#': 7 characters give i = 0..2, 9 give i = 0..3
    // and so replace alpha.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      const int hi = HexDigit(s[1 + i * 2]);
      const int lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) Fail(path, "colour \"" + s + "\" has a character that is not hexadecimal");
      // Maps 00..FF onto 0..1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return;
  }
  if (!j.is_array()) Fail(path, "expected a colour, found " + Kind(j));
  ReadFloats<4>(j, path, &out.x);
  // Only the list form needs this test, since two hexadecimal digits cannot leave 0..1.
  for (int i = 0; i < 4; ++i)
    if (out[i] < 0.0f || out[i] > 1.0f) Fail(path, "colour components lie in 0..1");
}

void Read(const json& j, const std::string& path, Material& out) { Read(j, path, out.color); }

void Read(const json& j, const std::string& path, engine::AnimationCurve& out) {
  if (!j.is_array()) Fail(path, "expected a curve (a list of keys), found " + Kind(j));
  // Collected apart from out, so a bad key leaves the old curve untouched. An empty list passes
  // and gives a curve built from no keys.
  std::vector<engine::Keyframe> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    const json& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      Fail(at, "expected a key [time, value] or [time, value, inTangent, outTangent]");
    engine::Keyframe key;
    Read(k[0], at + "[0]", key.time);
    Read(k[1], at + "[1]", key.value);
    // Keys of two numbers keep the default tangents of Keyframe.
    if (k.size() == 4) {
      Read(k[2], at + "[2]", key.inTangent);
      Read(k[3], at + "[3]", key.outTangent);
    }
    // Equal times pass and only a step back fails: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.4 is
    // reported at index 2.
    if (!keys.empty() && key.time < keys.back().time) Fail(at, "keys must be in time order");
    keys.push_back(key);
  }
  out = engine::AnimationCurve(std::move(keys));
}

// The templates below look up Read where they are written, and argument-dependent lookup does not
// search an unnamed namespace. A record type read as a field or list element therefore needs its
// reader declared here, above Fields; one that is only defined further down would not compile.
template <class T>
void Read(const json& j, const std::string& path, std::vector<T>& out);
void Read(const json& j, const std::string& path, SkiffMoveCfg& out);
void Read(const json& j, const std::string& path, AirSkinCfg& out);
void Read(const json& j, const std::string& path, SkiffConfigStruct& out);
void Read(const json& j, const std::string& path, UIColor& out);
void Read(const json& j, const std::string& path, MapStruct& out);
void Read(const json& j, const std::string& path, SkillProperty& out);
void Read(const json& j, const std::string& path, SkiffAIConfigStruct& out);
void Read(const json& j, const std::string& path, AiLevelIndexStruct& out);

// Fields of one JSON object: each named field is read once; unknown fields are errors.
class Fields {
 public:
  // Holds a reference to the JSON object, which must outlive the chain of calls; the readers below
  // use Fields as a temporary within one statement.
  Fields(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) Fail(path_, "expected an object, found " + Kind(j_));
  }
  template <class T>
  Fields& Req(const char* name, T& out) {
    // Tests presence only. A field set to null counts as present and then fails in its Read with a
    // type error.
    if (!j_.contains(name)) Fail(At(name), "missing");
    return Opt(name, out);
  }
  template <class T>
  Fields& Opt(const char* name, T& out) {
    known_.insert(name);
    auto it = j_.find(name);
    // An absent field leaves out as it was, which in a fresh record is the member's default. A
    // present field of the wrong kind still fails.
    if (it != j_.end()) Read(*it, At(name), out);
    return *this;
  }
  // Names a field that may appear and is not read.
  Fields& Ignore(const char* name) {
    known_.insert(name);
    return *this;
  }
  // Has to end the chain, because it judges by the names gathered so far. Without it a misspelt
  // optional field would be ignored silently.
  void Done() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!known_.count(it.key())) Fail(At(it.key()), "unknown field");
  }

 private:
  // The root passes "", so its fields start without a dot; the list reader appends "[2]" and a
  // nested Fields adds ".speed", which together give paths like
  // "SkiffConfigStructs[2].moveStructs.speed".
  std::string At(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }

  const json& j_;
  std::string path_;
  std::set<std::string> known_;
};

void Read(const json& j, const std::string& path, SkiffMoveCfg& out) {
  Fields(j, path)
      .Req("speed", out.speed)
      .Req("turnSpeedFactor", out.turnSpeedFactor)
      .Req("maxTiltAngle", out.maxTiltAngle)
      .Req("turnSpeed", out.turnSpeed)
      .Req("chaseSpeed", out.chaseSpeed)
      .Done();
}

void Read(const json& j, const std::string& path, AirSkinCfg& out) {
  Fields(j, path)
      .Req("key", out.key)
      .Opt("Gold", out.Gold)
      .Req("UnlockLevel", out.UnlockLevel)
      .Req("shopSprite", out.shopSprite)
      .Done();
}

void Read(const json& j, const std::string& path, SkiffConfigStruct& out) {
  Fields(j, path)
      .Req("skinPath", out.skinPath)
      .Req("skinChildPath", out.skinChildPath)
      .Req("bulletPath", out.bulletPath)
      .Req("shadowPath", out.shadowPath)
      .Req("moveStructs", out.moveStructs)
      .Req("airSkinCfg", out.airSkinCfg)
      .Req("materials", out.materials)
      .Done();
}

void Read(const json& j, const std::string& path, UIColor& out) {
  Fields(j, path).Req("LightColor", out.LightColor).Req("BottomColor", out.BottomColor).Done();
}

void Read(const json& j, const std::string& path, MapStruct& out) {
  Fields(j, path)
      .Ignore("key")  // always "MapStructs" + index, renumbered after reading
      .Opt("shopName", out.shopName)
      .Req("UnlockLevel", out.UnlockLevel)
      .Req("path", out.path)
      .Req("shopSprite", out.shopSprite)
      .Req("FoodNum", out.FoodNum)
      .Req("AddFoodNum", out.AddFoodNum)
      .Done();
}

void Read(const json& j, const std::string& path, SkillProperty& out) {
  Fields(j, path)
      .Req("value", out.value)
      .Opt("value2", out.value2)
      .Req("goldValue", out.goldValue)
      .Opt("descript", out.descript)
      .Done();
}

// No field is optional, so one added here must also go into every entry of the document, or
// loading stops with "missing".
void Read(const json& j, const std::string& path, SkiffAIConfigStruct& out) {
  Fields(j, path)
      .Req("LeveKey", out.LeveKey)
      .Req("CanGotoAttackTime", out.CanGotoAttackTime)
      .Req("GotoAttackDelayTime", out.GotoAttackDelayTime)
      .Req("ForeachAttackRadius", out.ForeachAttackRadius)
      .Req("ForeachAttackAngle", out.ForeachAttackAngle)
      .Req("RunAwayAngle", out.RunAwayAngle)
      .Req("RunAwayDelayTimer", out.RunAwayDelayTimer)
      .Req("MaxAttackTimer", out.MaxAttackTimer)
      .Req("AttackChildCounts", out.AttackChildCounts)
      .Req("ForeachFoodRadius", out.ForeachFoodRadius)
      .Req("EatFoodChildCount", out.EatFoodChildCount)
      .Req("RunRadius", out.RunRadius)
      .Req("FireSkill", out.FireSkill)
      .Req("RangeSkill", out.RangeSkill)
      .Done();
}

// Even this single value is wrapped in an object; a bare number in its place is an error.
void Read(const json& j, const std::string& path, AiLevelIndexStruct& out) {
  Fields(j, path).Req("AiLevelIndex", out.AiLevelIndex).Done();
}

template <class T>
void Read(const json& j, const std::string& path, std::vector<T>& out) {
  if (!j.is_array()) Fail(path, "expected a list, found " + Kind(j));
  // Elements start from T's defaults, so optional fields left out take those and not values from
  // an earlier load.
  std::vector<T> items(j.size());
  for (size_t i = 0; i < j.size(); ++i) Read(j[i], path + "[" + std::to_string(i) + "]", items[i]);
  // Replaces the old list instead of appending, and only once every element has been read.
  out = std::move(items);
}

}  // namespace

// Fields are written straight into out in the order listed, so an error part way leaves the
// earlier ones changed. ConfigMgr::LoadRes reads into a new object and drops it on error; a direct
// caller has to allow for a half-filled record.
void ReadConfig(const json& doc, SkiffConfig& out) {
  Fields(doc, "")
      .Req("camYLimit", out.camYLimit)
      .Req("camYoffsetSpeed", out.camYoffsetSpeed)
      .Req("camfieldLimit", out.camfieldLimit)
      .Req("camfieldOfViewSpeed", out.camfieldOfViewSpeed)
      .Req("FoodColliderOrginRadius", out.FoodColliderOrginRadius)
      .Req("FoodColliderGrowSpeed", out.FoodColliderGrowSpeed)
      .Req("ShooterColliderZGrowSpeed", out.ShooterColliderZGrowSpeed)
      .Req("skiffChildSpeed", out.skiffChildSpeed)
      .Req("CirclePercentage", out.CirclePercentage)
      .Opt("TariangleOffSet", out.TariangleOffSet)
      .Req("FoodCurve", out.FoodCurve)
      .Req("FoodOnEatCurve", out.FoodOnEatCurve)
      .Req("FoodOnGroundScaleCurve", out.FoodOnGroundScaleCurve)
      .Req("FoodOnEatScaleCurve", out.FoodOnEatScaleCurve)
      .Req("AirDeadFoodNum", out.AirDeadFoodNum)
      .Req("AirDeadFoodRadius", out.AirDeadFoodRadius)
      .Req("AirDeadFoodDistance", out.AirDeadFoodDistance)
      .Req("AirChildFoodRate", out.AirChildFoodRate)
      .Req("PlayerPath", out.PlayerPath)
      .Req("AIPath", out.AIPath)
      .Req("ChildPath", out.ChildPath)
      .Req("SkiffConfigStructs", out.SkiffConfigStructs)
      .Done();
}

// currentTime and currentRadius belong to the running match and are not named here, so a document
// that contains them is refused for unknown fields.
void ReadConfig(const json& doc, MainConfig& out) {
  Fields(doc, "")
      .Opt("wallNum", out.wallNum)
      .Req("StartRadius", out.StartRadius)
      .Req("EndRadius", out.EndRadius)
      .Req("ReduceRadiusTime", out.ReduceRadiusTime)
      .Req("ReduceRadiusSpeed", out.ReduceRadiusSpeed)
      .Req("foodY", out.foodY)
      .Req("uiColors", out.uiColors)
      .Opt("materials", out.materials)
      .Opt("bulletTrailMats", out.bulletTrailMats)
      .Req("bulletMats", out.bulletMats)
      .Req("foodMats", out.foodMats)
      .Req("foodPsMats", out.foodPsMats)
      .Req("CameraMovePostion", out.CameraMovePostion)
      .Opt("CameraRotatePostion", out.CameraRotatePostion)
      .Req("CameraMove", out.CameraMove)
      .Req("MoveTime", out.MoveTime)
      .Done();
}

void ReadConfig(const json& doc, MapConfig& out) {
  Fields(doc, "").Req("MapStructs", out.MapStructs).Done();
  // Preferences are stored under these keys, so they must be set before a map's unlock flag or
  // record is used.
  out.RenumberKeys();
}

// The quoted names must match the documents letter for letter, odd spellings included; changing
// one here makes existing documents fail.
void ReadConfig(const json& doc, ShopSkillConfig& out) {
  Fields(doc, "")
      .Req("bulletMaxSpeed", out.bulletMaxSpeed)
      .Req("SkillAttackRanges", out.SkillAttackRanges)
      .Req("SkillAttackRates", out.SkillAttackRates)
      .Req("OfflineTimeMin", out.OfflineTimeMin)
      .Req("OfflineTimeMax", out.OfflineTimeMax)
      .Req("SkillOfflineRewardRanges", out.SkillOfflineRewardRanges)
      .Opt("botIndexOfsset", out.botIndexOfsset)
      .Done();
}

void ReadConfig(const json& doc, UserConfig& out) {
  Fields(doc, "")
      .Req("GoldRwards", out.GoldRwards)
      .Req("GoldkillRwards", out.GoldkillRwards)
      .Req("EXRwards", out.EXRwards)
      .Req("EXKillRwards", out.EXKillRwards)
      .Req("EXLevelInfos", out.EXLevelInfos)
      .Req("SoundVoice", out.SoundVoice)
      .Req("MusicVoice", out.MusicVoice)
      .Done();
}

// The two tables are read independently; no check here ties one to the other.
void ReadConfig(const json& doc, SkiffAIConfig& out) {
  Fields(doc, "")
      .Req("SkiffAIConfigStructs", out.SkiffAIConfigStructs)
      .Req("AiLevelIndexStructs", out.AiLevelIndexStructs)
      .Done();
}
