/*
 * Serves two lookups by key: network configurations from a table of factories, and rule texts from
 * the engine's asset loader.
 */
#include "game/ads/center/ADResources.h"

#include <map>

#include "engine/assets/Assets.h"
#include "game/ads/center/ADConfig.h"

namespace TarvoBasic::AD {
namespace {

struct Tables {
  std::map<std::string, std::function<std::shared_ptr<ADConfig>()>> configs;
};
Tables& T() {
  // Built on first use, so a network may register its configuration during static initialization.
  static Tables t;
  return t;
}

}  // namespace

void ADResources::SetConfig(const std::string& key, std::function<std::shared_ptr<ADConfig>()> make) {
  T().configs[key] = std::move(make);
}
void ADResources::Remove(const std::string& key) { T().configs.erase(key); }
void ADResources::Clear() { T() = Tables{}; }

std::optional<std::string> ADResources::LoadText(const std::string& key) {
  // Asked first, so that a missing file is reported once, by the caller.
  if (engine::Assets::KindOf(key) != engine::AssetKind::Text) return std::nullopt;
  auto handle = engine::Assets::Load<engine::TextAsset>(key);
  std::optional<std::string> text;
  // The text is copied out before the handle is released, so the result does not depend on the
  // asset staying loaded.
  if (handle) text = handle->text;
  engine::Assets::Release(handle);
  return text;
}

std::shared_ptr<ADConfig> ADResources::LoadConfig(const std::string& key) {
  auto it = T().configs.find(key);
  // The factory runs on every call; whether callers share one configuration is up to the factory.
  return it == T().configs.end() ? nullptr : it->second();
}

}  // namespace TarvoBasic::AD
