// The game's authored configuration records, read at start-up from the JSON files in
// content/data/. A missing, malformed or inconsistent file stops the load with one
// message naming the file and what is wrong; nothing falls back to defaults.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/ai/SkiffAIConfig.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"

namespace content {

struct ConfigData {
  SkiffConfig skiff;
  MainConfig main;
  MapConfig map;
  ShopSkillConfig shopSkill;
  UserConfig user;  // its aiConfig points at `ai` below, so the whole stays in place
  SkiffAIConfig ai;

  ConfigData() = default;
  ConfigData(const ConfigData&) = delete;
  ConfigData& operator=(const ConfigData&) = delete;
};

// File names under the data folder.
inline constexpr const char* kSkiffConfigFile = "SkiffConfig.json";
inline constexpr const char* kMainConfigFile = "MainConfig.json";
inline constexpr const char* kMapConfigFile = "MapConfig.json";
inline constexpr const char* kShopSkillConfigFile = "ShopSkillConfig.json";
inline constexpr const char* kUserConfigFile = "UserConfig.json";
inline constexpr const char* kSkiffAIConfigFile = "SkiffAIConfig.json";
// Every configuration file, in the order they are loaded.
inline constexpr std::array<const char*, 6> kConfigFiles{kSkiffConfigFile, kMainConfigFile,
                                                         kMapConfigFile,   kShopSkillConfigFile,
                                                         kUserConfigFile,  kSkiffAIConfigFile};

// The data folder: <content folder>/data.
std::string DataDir();

class ConfigOverrides;

// Fills `out` from the files in `dir`, with `overrides` applied to the files before they
// are read. Returns an empty string on success, otherwise the one error ("<file>: <place
// in the file>: <what is wrong>"); `out` is then partly filled and must not be used.
std::string LoadConfigData(const std::string& dir, ConfigData& out,
                           const ConfigOverrides* overrides = nullptr);

// Reads and checks the one record that `file` (one of the names above) holds from its
// text, with the same rules and the same kind of error as LoadConfigData.
std::string LoadConfigText(const std::string& file, std::string_view text, ConfigData& out);

}  // namespace content
