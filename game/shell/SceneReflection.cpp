/*
 * Copies the scene's list of keyed objects into a map for lookup by key. GetObject reads only the
 * map, so a change to the list shows after Init has run again.
 */
#include "game/shell/SceneReflection.h"

#include "game/core/XDebug.h"
#include "game/shell/LogHelper.h"

void SceneReflection::Init() {
  reflectObjectDic.clear();
  for (const ReflectObject& r : reflectObject) {
    // emplace leaves an existing entry alone.
    if (!reflectObjectDic.emplace(r.key, r.gameObject).second) {
      XDebug::LogError("SceneReflection: the key \"" + r.key + "\" is registered twice; the first stays",
                       LogHelper::SYS);
    }
  }
}

engine::GameObject* SceneReflection::GetObject(std::string_view key) const {
  auto it = reflectObjectDic.find(std::string(key));
  return it == reflectObjectDic.end() ? nullptr : it->second.Get();
}
