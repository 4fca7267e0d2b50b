#include "ads/center/ADResources.h"

#include <map>

#include "ads/center/ADConfig.h"

namespace TarvoBasic::AD {
namespace {

struct Tables {
  std::map<std::string, std::string> texts;
  std::map<std::string, std::function<std::shared_ptr<ADConfig>()>> configs;
};
Tables& T() {
  static Tables t;
  return t;
}

}  // namespace

void ADResources::SetText(const std::string& key, std::string text) { T().texts[key] = std::move(text); }
void ADResources::SetConfig(const std::string& key, std::function<std::shared_ptr<ADConfig>()> make) {
  T().configs[key] = std::move(make);
}
void ADResources::Remove(const std::string& key) {
  T().texts.erase(key);
  T().configs.erase(key);
}
void ADResources::Clear() { T() = Tables{}; }

std::optional<std::string> ADResources::LoadText(const std::string& key) {
  auto it = T().texts.find(key);
  if (it == T().texts.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<ADConfig> ADResources::LoadConfig(const std::string& key) {
  auto it = T().configs.find(key);
  return it == T().configs.end() ? nullptr : it->second();
}

}  // namespace TarvoBasic::AD
