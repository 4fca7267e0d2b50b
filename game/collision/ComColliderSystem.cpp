#include "game/collision/ComColliderSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"

namespace SnakeCollider {

engine::Ref<ComColliderSystem> ComColliderSystem::instance;

void ComRegion::isEnterThisRgion(ComCollider& c) {
  if (Contains(c.ColiderCenterPos()))
    AddColliderToPools(c);
  else
    RemoveColliderFromPools(c);
}

bool ComRegion::Holds(const ComCollider& c) const {
  return std::any_of(colliderPools.begin(), colliderPools.end(),
                     [&](const engine::Ref<ComCollider>& r) { return r.Get() == &c; });
}

void ComRegion::AddColliderToPools(ComCollider& c) {
  if (!Holds(c)) colliderPools.emplace_back(&c);
}

void ComRegion::RemoveColliderFromPools(ComCollider& c) {
  std::erase_if(colliderPools, [&](const engine::Ref<ComCollider>& r) { return r.Get() == &c; });
}

void ComRegion::CheckThisPoolCollision() {
  std::erase_if(colliderPools, [](const engine::Ref<ComCollider>& r) { return !r; });
  // Snapshot: a handler may move a collider to another region or destroy it.
  std::vector<engine::Ref<ComCollider>> pool = colliderPools;
  for (size_t i = 0; i < pool.size(); ++i) {
    for (size_t j = i + 1; j < pool.size(); ++j) {
      ComCollider* a = pool[i].Get();
      ComCollider* b = pool[j].Get();
      if (!a || !b || !a->Touches(*b)) continue;
      if (a->isTrigger) a->CheckOutCollider(*b);
      if (pool[i] && pool[j] && b->isTrigger) b->CheckOutCollider(*a);
    }
  }
}

void ComColliderSystem::Awake() { instance = this; }

void ComColliderSystem::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void ComColliderSystem::OnEnable() {
  onUpdateRegion = [this](ComCollider& c) { OnUpdateRegionFunc(c); };
}

void ComColliderSystem::OnDisable() { onUpdateRegion = nullptr; }

void ComColliderSystem::OnUpdateRegionFunc(ComCollider& c) {
  for (auto& region : comRegions) region.isEnterThisRgion(c);
}

// The cell is the screen divided by the number of grid lines, and there is one region
// fewer than lines each way, so the regions cover the screen from its bottom-left corner
// up to (x - 1) / x of its width and (y - 1) / y of its height (less the rest of the
// integer divisions). Colliders whose centres lie in the strips along the right and top
// edges belong to no region and are never tested.
void ComColliderSystem::SetRegion() {
  if (ranksCounts.x < 2 || ranksCounts.y < 2) {
    engine::Log::Error("ComColliderSystem.SetRegion needs at least two grid lines each way");
    comRegions.clear();
    return;
  }
  glm::ivec2 screen = engine::Camera::ScreenSize();
  spaceing = glm::vec2(screen.x / ranksCounts.x, screen.y / ranksCounts.y);
  if (auto* cam = engine::Camera::Main())
    engine::Log::Info(std::to_string(cam->PixelWidth()) + "_" + std::to_string(cam->PixelHeight()));
  const int cols = ranksCounts.x - 1;
  const int rows = ranksCounts.y - 1;
  comRegions.assign(static_cast<size_t>(cols * rows), ComRegion{});
  for (int i = 0; i < cols; ++i) {
    for (int j = 0; j < rows; ++j) {
      ComRegion& r = comRegions[static_cast<size_t>(i * rows + j)];
      r.index = i * rows + j;
      r.LeftAndRight = {spaceing.x * i, spaceing.x * (i + 1)};
      r.UpAndDown = {spaceing.y * j, spaceing.y * (j + 1)};
    }
  }
}

void ComColliderSystem::LateUpdate() {
  for (auto& region : comRegions) region.CheckThisPoolCollision();
}

}  // namespace SnakeCollider
