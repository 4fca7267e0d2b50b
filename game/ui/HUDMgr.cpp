/*
 * Keeps the markers in a map by key and repositions them on every Update. An item lacking a
 * camera, target or marker is skipped but stays in the map, so SetTarget can bring it back to
 * life.
 */
#include "game/ui/HUDMgr.h"

namespace TarvoBasic::UI {

void HUDMgr::Add(const std::string& key, engine::Camera* tc, engine::GameObject* tt, engine::Camera* fc,
                 engine::GameObject* ft) {
  if (itemDic.contains(key)) return;
  Item item{key, tc, tt, fc, ft, 0.0f};
  // The depth is measured once, so later moves of the marker do not add up into drift; without a
  // follow camera or marker it stays 0.
  if (fc && ft) item.followZ = fc->WorldToScreenPoint(ft->GetTransform().Position()).z;
  itemDic.emplace(key, std::move(item));
}

void HUDMgr::SetTarget(const std::string& key, engine::GameObject* target) {
  if (auto it = itemDic.find(key); it != itemDic.end()) it->second.target = target;
}

void HUDMgr::Update() {
  for (auto& [key, item] : itemDic) {
    engine::Camera* tc = item.targetCamera.Get();
    engine::Camera* fc = item.followCamera.Get();
    engine::GameObject* target = item.target.Get();
    engine::GameObject* follow = item.follow.Get();
    if (!tc || !fc || !target || !follow) continue;
    glm::vec3 screen = tc->WorldToScreenPoint(target->GetTransform().Position());
    follow->GetTransform().SetPosition(fc->ScreenToWorldPoint({screen.x, screen.y, item.followZ}));
  }
}

}  // namespace TarvoBasic::UI
