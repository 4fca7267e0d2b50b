// The resources the ad center reads by key: rule texts ("ADRuleCfg_Android"), which are
// text assets of the engine's loader, and the networks' configuration assets
// ("ADMOBConfig_Android"), which a network registers here beside its classes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace TarvoBasic::AD {

class ADConfig;

class ADResources {
 public:
  static void SetConfig(const std::string& key, std::function<std::shared_ptr<ADConfig>()> make);
  static void Remove(const std::string& key);
  static void Clear();

  // The text asset under `key`, or nothing when there is none.
  static std::optional<std::string> LoadText(const std::string& key);
  // Null when there is no such resource or it is not a network configuration.
  static std::shared_ptr<ADConfig> LoadConfig(const std::string& key);
};

}  // namespace TarvoBasic::AD
