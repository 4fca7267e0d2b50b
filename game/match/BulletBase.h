// A pooled homing bullet: accelerates to its top speed, flies straight at its target each
// step and tells it it was hit on arrival; dropped when the target vanishes.
#pragma once

#include "engine/core/Prefetch.h"
#include "engine/object/GameObject.h"
#include "match/ResMonoBase.h"
#include "match/SkiffTypes.h"

namespace engine {
class ParticleSystem;
class MeshRenderer;
}  // namespace engine

class BulletBase : public ResMonoBase {
 public:
  // First, on the object's first lines: what every step reads.
  TargetTransform targetTran;
  engine::Ref<SkiffBase> shootedStatus;
  float speed = 5.0f;
  float maxSpeed = 80.0f;
  float acceSpeed = 5.0f;
  engine::Ref<SkiffBase> canBeShooted;  // the lead's interfaces, when the target is a lead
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
      engine::Prefetch(GetTransform().HotFields());
      engine::ObjectRegistry::Prefetch(targetTran.Target.Handle());
    } else if (const engine::GameObject* target = targetTran.Target.Get()) {
      // Then the target's activity and transform pointer, and its transform whole: its pose
      // may come from a feed and its world matrix is read.
      if (stage == 2) {
        target->PrefetchActivity();
      } else {
        engine::Prefetch(&target->GetTransform(), 4);
      }
    }
  }
  void OnBeDestroy();
};
