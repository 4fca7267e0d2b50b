// The resources the ad center reads by key: rule texts ("ADRuleCfg_Android") and the
// networks' configuration assets ("ADMOBConfig_Android"). Content or tests provide them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace TarvoBasic::AD {

class ADConfig;

class ADResources {
 public:
  static void SetText(const std::string& key, std::string text);
  static void SetConfig(const std::string& key, std::function<std::shared_ptr<ADConfig>()> make);
  static void Remove(const std::string& key);
  static void Clear();

  static std::optional<std::string> LoadText(const std::string& key);
  // Null when there is no such resource or it is not a network configuration.
  static std::shared_ptr<ADConfig> LoadConfig(const std::string& key);
};

}  // namespace TarvoBasic::AD
