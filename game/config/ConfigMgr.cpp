// Configuration manager: type-erased look-ups, file loading and the release queue.
#include "game/config/ConfigMgr.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/TextFile.h"
#include "game/config/ConfigLog.h"

namespace TarvoBasic::Common {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // A failed demangling falls back to the raw name. The buffer comes from malloc, hence std::free,
  // which accepts null.
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::optional<std::string> FileConfigAssetLoader::LoadText(const std::string& path) {
  engine::Parsed<std::string> text = engine::ReadTextFile(root_.empty() ? path : root_ + "/" + path);
  if (!text) return std::nullopt;
  // Counts successful loads only, so that one Release per load brings the count back to zero.
  ++loaded_;
  return std::move(*text.value);
}

std::shared_ptr<const void> FileConfigAssetLoader::LoadAsset(const std::string& path, std::type_index type) {
  auto it = assets_.find(path);
  // The type must match exactly, because LoadRes casts the untyped pointer straight to T.
  if (it == assets_.end() || it->second.first != type) return nullptr;
  ++loaded_;
  return it->second.second;
}

void FileConfigAssetLoader::Release(const std::string&) { --loaded_; }

void* ConfigMgr::Get(std::type_index t, bool reload) {
  auto loader = loaders_.find(t);
  // A failed reload leaves the old entry in place, so the look-up below still finds it. A
  // successful one replaces the object, and pointers handed out earlier must not be kept.
  if (loader != loaders_.end() && (reload || !cfgDic.count(t))) loader->second();
  auto it = cfgDic.find(t);
  return it == cfgDic.end() ? nullptr : it->second.get();
}

void ConfigMgr::ClearCacheRes() {
  while (!resQeuue.empty()) {
    m_assets.Release(resQeuue.front());
    resQeuue.pop();
  }
}

void ConfigMgr::LogError(const std::string& message) { ConfigLog::Error(message); }

}  // namespace TarvoBasic::Common
