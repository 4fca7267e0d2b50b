// A pooled coin on the arena: flies to its landing point, lies there until a skiff
// touches it, then flies into that skiff and becomes one escort. Advanced by the match's
// fixed step; it has no update of its own.
#pragma once

#include <glm/vec3.hpp>
#include <memory>

#include "engine/math/AnimationCurve.h"
#include "match/ResMonoBase.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Material;
}  // namespace engine
class SkiffBase;

class FoodBase : public ResMonoBase {
 public:
  // Stepped by the match or by its lead, never by the scene's loop.
  FoodBase() { SetLoopCalls(0); }

  enum class FoodStatus : int32_t { OnGrounding = 0, OnGround = 1, OnEating = 2, OnEated = 3 };

  FoodStatus foodStatus = FoodStatus::OnGrounding;
  float speed = 0.0f;
  engine::Ref<SkiffBase> target;
  engine::AnimationCurve OnGroundCurve;
  engine::AnimationCurve EatFoodCurve;
  engine::AnimationCurve FoodOnEatCurve;
  engine::AnimationCurve FoodOnGroundScaleCurve;
  glm::vec3 OnGroundPos{0.0f};
  glm::vec3 lerpPos{0.0f};
  glm::vec3 lerpScale{1.0f};
  float timerLerp = 0.0f;
  engine::Ref<engine::Transform> Coin;             // set on the template
  engine::Ref<engine::MeshRenderer> coinRender;    // set on the template
  engine::Ref<engine::ParticleSystem> psRender;    // set on the template
  engine::Ref<engine::TrailRenderer> trailRender;  // set on the template
  std::shared_ptr<engine::Material> coinDefMat;
  std::shared_ptr<engine::Material> psDefMat;

  void Awake() override;  // remembers the default looks, takes the curves

  void Init(const glm::vec3& onGroundPos);
  void OnEated(SkiffBase* eater);
  void ResFixedUpdate() override;
  void MoveToGround();
  void MoveToAirPlane();
  void SetColor(int matIndex);
  void SetDefaultColor();
  void ClearTrail();
  void SetTrailVisible(bool visible);

 private:
  void GiveBack();
  void RememberDefaultLooks();
  void ResetGlowScale();

  // The first child, which spins while the coin lies on the ground: part of this object's
  // own tree, found once.
  engine::Transform* spinner_ = nullptr;
};
