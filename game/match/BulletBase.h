// A pooled homing bullet: accelerates to its top speed, flies straight at its target each
// step and tells it it was hit on arrival; dropped when the target vanishes.
#pragma once

#include <cstddef>

#include "engine/core/Prefetch.h"
#include "engine/object/GameObject.h"
#include "game/match/ResMonoBase.h"
#include "game/match/SkiffTypes.h"

namespace engine {
class ParticleSystem;
class MeshRenderer;
}  // namespace engine

// What every fixed step of a bullet reads. A base of BulletBase rather than a member, so
// that it sits right after the pool base's fields, on the lines the factory's walk asks for
// ahead of each bullet, and its names read as the bullet's own. Guarded by bench_match.
struct BulletStepFields {
  TargetTransform targetTran;
  engine::Ref<SkiffBase> shootedStatus;
  float speed = 5.0f;
  float maxSpeed = 80.0f;
  float acceSpeed = 5.0f;
  engine::Ref<SkiffBase> canBeShooted;  // the lead's interfaces, when the target is a lead
};
static_assert(sizeof(BulletStepFields) == 40);

class BulletBase : public ResMonoBase, public BulletStepFields {
 public:
  engine::Ref<engine::ParticleSystem> trailPs;     // set on the template
  engine::Ref<engine::ParticleSystem> psRenderer;  // the trail's renderer (same component here)
  engine::Ref<engine::MeshRenderer> meshRenderer;  // set on the template
  engine::Ref<SkiffBase> SkiffFireHost;

  void SetTarget(const TargetTransform& target);
  void SetColor(int matIndex);
  void ResFixedUpdate() override;
  // Asks for what the next ResFixedUpdate reads, ahead of a walk over many bullets (the
  // object's own lines have been asked for before), one link a stage, each finding what the
  // one before asked for: its transform and the target's registry slot, the target object,
  // the target's transform. Through engine::Prefetch, which the compiler keeps (it drops a
  // call to a function that only asks with its built-in, as one without effects).
  static constexpr int kPrefetchStages = 3;
  void PrefetchStep(int stage) const {
    if (stage == 1) {
      GetTransform().PrefetchHotLine();
      engine::ObjectRegistry::Prefetch(targetTran.Target.Handle());
    } else if (const engine::GameObject* target = targetTran.Target.Get()) {
      // Then the target's activity and transform pointer, and its transform whole: its pose
      // may come from a feed and its world matrix is read.
      if (stage == 2) {
        target->PrefetchActivity();
      } else {
        target->GetTransform().PrefetchWhole();
      }
    }
  }
  void OnBeDestroy();
};

// offsetof is only promised for standard-layout types; GCC and clang give it for any class
// without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The first of the bullet's own fields, and within its first 144 bytes: the three lines from a
// bullet's start that the factory's walk asks for hold them wherever in its first line (at
// 16-byte alignment) the bullet starts.
static_assert(offsetof(BulletBase, targetTran) <= sizeof(ResMonoBase));
static_assert(offsetof(BulletBase, targetTran) + sizeof(BulletStepFields) <= 3 * 64 - 48);
#pragma GCC diagnostic pop
