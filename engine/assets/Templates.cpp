/*
 * Keeps builders in one process-wide map and runs the requested one inside a scene's construction
 * scope.
 */
#include "engine/assets/Templates.h"

#include <algorithm>
#include <map>

#include "engine/log/Log.h"
#include "engine/object/Scene.h"

namespace engine {
namespace {
// Created on first call, so registering during static initialisation works; std::less<> lets find
// take a string_view directly.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
  static std::map<std::string, Templates::Builder, std::less<>> r;
  return r;
}
}  // namespace

void Templates::Register(std::string key, Builder builder) {
  // A repeated key replaces the earlier builder.
  Registry()[std::move(key)] = std::move(builder);
}

bool Templates::Has(std::string_view key) { return Registry().find(key) != Registry().end(); }

GameObject* Templates::Instantiate(std::string_view key, Transform* parent) {
  auto it = Registry().find(key);
  if (it == Registry().end()) {
    Log::Error("assets: no object template under the key \"" + std::string(key) + "\"");
    return nullptr;
  }
  Scene& scene = parent ? parent->GetScene() : Scene::Current();
  scene.BeginConstruction();
  GameObject* root = nullptr;
  // The scope must be closed on a throw too, before the exception goes on to the caller.
  try {
    root = it->second(parent);
  } catch (...) {
    scene.EndConstruction();
    throw;
  }
  scene.EndConstruction();
  return root;
}

std::vector<std::string> Templates::Keys() {
  std::vector<std::string> keys;
  // Map order, so the keys come out sorted.
  for (auto& [k, v] : Registry()) keys.push_back(k);
  return keys;
}

void Templates::Clear() { Registry().clear(); }

}  // namespace engine
