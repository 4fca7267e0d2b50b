// Keeps world-space markers glued to scene objects: each frame a marker is put where
// its follow camera shows the screen point at which the target camera sees the target,
// at the marker's depth in the follow camera when it was added. One per scene.
#pragma once

#include <map>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "game/core/MonoSingletion.h"

namespace TarvoBasic::UI {

class HUDMgr : public TarvoBasic::Common::MonoSingletion<HUDMgr> {
 public:
  struct Item {
    std::string key;
    engine::Ref<engine::Camera> targetCamera;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Camera> followCamera;
    engine::Ref<engine::GameObject> follow;
    float followZ = 0.0f;
  };

  std::map<std::string, Item> itemDic;

  // An existing key keeps its first item.
  void Add(const std::string& key, engine::Camera* tc, engine::GameObject* tt, engine::Camera* fc,
           engine::GameObject* ft);
  void Remove(const std::string& key) { itemDic.erase(key); }
  void SetTarget(const std::string& key, engine::GameObject* target);
  void Clear() { itemDic.clear(); }

  void Update() override;
};

}  // namespace TarvoBasic::UI
