// A pooled shadow that follows a craft on the ground at a fixed height, after each frame.
#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Transform.h"
#include "game/match/ResMonoBase.h"

namespace engine {
class Scene;
}

class ShadowBase : public ResMonoBase {
 public:
  // Follows its craft after each frame: every live shadow in one pass (FollowAll) after the
  // LateUpdate calls, instead of a LateUpdate call on each of thousands.
  ShadowBase();
  ~ShadowBase() override;

  engine::Ref<engine::Transform> Target;
  float Height = 0.05f;  // set on the template
  glm::vec3 targetPos{0.0f};

  void Init(engine::Transform* target);
  void UpdateShadow();
  void Recycle();

  // Places every live, started shadow of `scene` under its craft.
  static void FollowAll(engine::Scene& scene);

 private:
  void OnLiveStateChanged() override;
  int32_t liveSlot_ = -1;
};

// Gives `shadow` back when set and clears the reference.
inline void GiveBack(ShadowBase*& shadow) {
  if (shadow) shadow->Recycle();
  shadow = nullptr;
}
