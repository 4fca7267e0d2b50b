// The main scene's registry of named objects (cameras, camera rig, canvas): filled by the
// scene, looked up by key. Keys are unique; a second entry under a key is refused.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"

class SceneReflection : public engine::Behaviour {
 public:
  struct ReflectObject {
    std::string key;
    engine::Ref<engine::GameObject> gameObject;
  };

  std::vector<ReflectObject> reflectObject;
  std::unordered_map<std::string, engine::Ref<engine::GameObject>> reflectObjectDic;

  // Builds reflectObjectDic from reflectObject.
  void Init();

  // The object under `key`; null when the key is not registered or its object is gone.
  engine::GameObject* GetObject(std::string_view key) const;
  template <class T>
  T* Get(std::string_view key) const {
    engine::GameObject* go = GetObject(key);
    return go ? go->GetComponent<T>() : nullptr;
  }
};
