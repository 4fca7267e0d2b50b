// Reading the configuration records from JSON documents. Every error names the place in
// the document ("SkiffConfigStructs[2].moveStructs.speed") and what is wrong there;
// unknown fields are errors too, so a misspelt field never falls back to a default.
//
// Formats beyond plain numbers and strings: 2D and 3D vectors are [x, y] and [x, y, z];
// a colour (and a material, which is a colour) is "#RRGGBB", "#RRGGBBAA" or [r, g, b, a]
// with components in 0..1; a curve is a list of keys [time, value] or
// [time, value, inTangent, outTangent].
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

class SkiffConfig;
class MainConfig;
class MapConfig;
class ShopSkillConfig;
class UserConfig;
class SkiffAIConfig;

class ConfigJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each fills the record from a whole document and throws ConfigJsonError on bad input.
void ReadConfig(const nlohmann::json& doc, SkiffConfig& out);
void ReadConfig(const nlohmann::json& doc, MainConfig& out);
void ReadConfig(const nlohmann::json& doc, MapConfig& out);
void ReadConfig(const nlohmann::json& doc, ShopSkillConfig& out);
void ReadConfig(const nlohmann::json& doc, UserConfig& out);
void ReadConfig(const nlohmann::json& doc, SkiffAIConfig& out);

// nlohmann's conversion hook, so the records load through ConfigMgr's JSON path too.
inline void from_json(const nlohmann::json& j, SkiffConfig& out) { ReadConfig(j, out); }
inline void from_json(const nlohmann::json& j, MainConfig& out) { ReadConfig(j, out); }
inline void from_json(const nlohmann::json& j, MapConfig& out) { ReadConfig(j, out); }
inline void from_json(const nlohmann::json& j, ShopSkillConfig& out) { ReadConfig(j, out); }
inline void from_json(const nlohmann::json& j, UserConfig& out) { ReadConfig(j, out); }
inline void from_json(const nlohmann::json& j, SkiffAIConfig& out) { ReadConfig(j, out); }
