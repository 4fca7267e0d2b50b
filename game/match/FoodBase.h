// A pooled coin on the arena: flies to its landing point, lies there until a skiff
// touches it, then flies into that skiff and becomes one escort. Advanced by the match's
// fixed step; it has no update of its own.
#pragma once

#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/math/AnimationCurve.h"
#include "engine/object/Transform.h"
#include "game/match/ResMonoBase.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Material;
}  // namespace engine
class SkiffBase;

// What every fixed step of a coin reads first: its status and, for a coin on the ground (most
// of them), the first child, which spins there (part of the coin's own tree, found once). A
// base of FoodBase rather than a member, so that it sits right after the pool base's fields,
// on the lines the factory's walk asks for ahead of each coin, and its names read as the
// coin's own. Guarded by bench_match.
struct FoodStepFields {
  enum class FoodStatus : int32_t { OnGrounding = 0, OnGround = 1, OnEating = 2, OnEated = 3 };
  FoodStatus foodStatus = FoodStatus::OnGrounding;
  engine::Transform* spinner_ = nullptr;
};
static_assert(sizeof(FoodStepFields) == 2 * sizeof(void*));

class FoodBase : public ResMonoBase, private FoodStepFields {
 public:
  using FoodStepFields::FoodStatus;
  using FoodStepFields::foodStatus;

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
    GetTransform().PrefetchHotLine();
    if (foodStatus == FoodStatus::OnGround) {
      if (spinner_) spinner_->PrefetchHotLine();
    } else if (const engine::Transform* coin = Coin.Get()) {
      coin->PrefetchWhole();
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
  void RememberDefaultLooks();
  void ResetGlowScale();
};

// offsetof is only promised for standard-layout types; GCC and clang give it for any class
// without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The first of the coin's own fields, and within its first 144 bytes: the three lines from a
// coin's start that the factory's walk asks for hold them wherever in its first line (at
// 16-byte alignment) the coin starts.
static_assert(offsetof(FoodBase, foodStatus) <= sizeof(ResMonoBase));
static_assert(offsetof(FoodBase, foodStatus) + sizeof(FoodStepFields) <= 3 * 64 - 48);
#pragma GCC diagnostic pop
