/*
 * Places pooled shadows under their targets. Init sets the target, FollowAll then refreshes the
 * live, started shadows of a scene, and Recycle drops the target before handing the shadow to its
 * pool.
 */
#include "game/match/ShadowBase.h"

#include "engine/object/LiveList.h"
#include "engine/object/Scene.h"
#include "engine/render/FramesDrawn.h"
#include "game/match/FactoryMgr.h"

ShadowBase::ShadowBase() { engine::Scene::AddLatePass(&ShadowBase::FollowAll); }

ShadowBase::~ShadowBase() { engine::LiveList<ShadowBase>::Leave(liveSlot_); }

void ShadowBase::OnLiveStateChanged() { engine::LiveList<ShadowBase>::Refresh(this, liveSlot_); }

void ShadowBase::FollowAll(engine::Scene& scene) {
  if (!engine::FramesDrawn::On()) return;  // nothing reads a shadow's pose but the picture
  for (const auto& e : engine::LiveList<ShadowBase>::Entries()) {
    if (e.scene == &scene && e.item->HasStarted()) e.item->UpdateShadow();
  }
}

void ShadowBase::Init(engine::Transform* target) {
  Target = target;
  UpdateShadow();
  // The scale is taken once, at 0.8 of the target's, so a later change of the target's scale does
  // not reach the shadow.
  if (target) GetTransform().SetLocalScale(0.8f * target->LocalScale());
}

void ShadowBase::UpdateShadow() {
  engine::Transform* target = Target.Get();
  if (!target) return;
  const glm::vec3 p = target->Position();
  // Only x and z follow the target; y stays at Height however high the craft is.
  targetPos = glm::vec3(p.x, Height, p.z);
  GetTransform().SetPositionAndRotation(targetPos, target->Rotation());
}

void ShadowBase::Recycle() {
  Target.Reset();
  if (FactoryMgr* factory = Factory()) factory->ShadowResFactory.Recycle(ResPath, this);
}
