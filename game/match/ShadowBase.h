// A pooled shadow that follows a craft on the ground at a fixed height, after each frame.
#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Transform.h"
#include "match/ResMonoBase.h"

class ShadowBase : public ResMonoBase {
 public:
  // Follows its craft after each frame; no fixed-step or frame update.
  ShadowBase() { SetLoopCalls(kLateUpdate); }

  engine::Ref<engine::Transform> Target;
  float Height = 0.05f;  // set on the template
  glm::vec3 targetPos{0.0f};

  void Init(engine::Transform* target);
  void UpdateShadow();
  void LateUpdate() override;
  void Recycle();
};

// Gives `shadow` back when set and clears the reference.
inline void GiveBack(ShadowBase*& shadow) {
  if (shadow) shadow->Recycle();
  shadow = nullptr;
}
