// The collision world of screen-space circles: the screen is cut into a grid of
// regions and only colliders whose centres share a region are tested. One per scene;
// it answers region updates only while enabled. The region pass runs in LateUpdate,
// after every collider measured itself in Update.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/object/Component.h"
#include "game/collision/ComCollider.h"

namespace SnakeCollider {

// A half-open rectangle of the screen, left <= x < right, bottom <= y < top, in pixels.
struct ComRegion {
  int index = 0;
  glm::vec2 UpAndDown{0.0f};     // (bottom, top)
  glm::vec2 LeftAndRight{0.0f};  // (left, right)
  std::vector<engine::Ref<ComCollider>> colliderPools;

  bool Contains(const glm::vec2& p) const {
    return p.x >= LeftAndRight.x && p.x < LeftAndRight.y && p.y >= UpAndDown.x && p.y < UpAndDown.y;
  }
  void isEnterThisRgion(ComCollider& c);
  void AddColliderToPools(ComCollider& c);
  void RemoveColliderFromPools(ComCollider& c);
  bool Holds(const ComCollider& c) const;
  void CheckThisPoolCollision();
};

class ComColliderSystem : public engine::Behaviour {
 public:
  static ComColliderSystem* Instance() { return instance.Get(); }

  glm::ivec2 ranksCounts{0, 0};  // grid lines across the width (x) and height (y)
  glm::vec2 spaceing{0.0f};
  std::vector<ComRegion> comRegions;
  bool isShowLine = false;
  std::function<void(ComCollider&)> onUpdateRegion;

  const glm::ivec2& RanksCounts() const { return ranksCounts; }
  void SetRanksCounts(const glm::ivec2& v) { ranksCounts = v; }
  const glm::vec2& Spaceing() const { return spaceing; }
  void SetSpaceing(const glm::vec2& v) { spaceing = v; }

  void SetRegion();
  void ClearRegion() { comRegions.clear(); }
  void OnUpdateRegionFunc(ComCollider& c);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  static engine::Ref<ComColliderSystem> instance;
};

}  // namespace SnakeCollider
