// A pooled coin on the arena: flies to its landing point, lies there until a skiff
// touches it, then flies into that skiff and becomes one escort. Advanced by the match's
// fixed step; it has no update of its own.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/Prefetch.h"
#include "engine/math/AnimationCurve.h"
#include "engine/object/Transform.h"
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
  enum class FoodStatus : int32_t { OnGrounding = 0, OnGround = 1, OnEating = 2, OnEated = 3 };

  FoodStatus foodStatus = FoodStatus::OnGrounding;

 private:
  // Beside the status, on the line that every step of a coin on the ground reads: the first
  // child, which spins there (part of this object's own tree, found once).
  engine::Transform* spinner_ = nullptr;

 public:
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
  // Asks for the transforms the next ResFixedUpdate reads, ahead of a walk over many coins
  // (the object's own lines have been asked for before).
  static constexpr int kPrefetchStages = 1;
  void PrefetchStep(int /*stage*/) const {
    engine::Prefetch(GetTransform().HotFields());
    if (foodStatus == FoodStatus::OnGround) {
      if (spinner_) engine::Prefetch(spinner_->HotFields());
    } else if (const engine::Transform* coin = Coin.Get()) {
      engine::Prefetch(coin->HotFields(), 3);
    }
  }
  void MoveToGround();
  void MoveToAirPlane();
  void SetColor(int matIndex);
  void SetDefaultColor();
  void ClearTrail();
  void SetTrailVisible(bool visible);

 private:
  void GiveBack();
  // One step's turn of the coin spinning on the ground (the first child of this object).
  static void Spin(engine::Transform& coin);
  void RememberDefaultLooks();
  void ResetGlowScale();
};
