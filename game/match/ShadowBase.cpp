#include "match/ShadowBase.h"

#include "match/FactoryMgr.h"

void ShadowBase::Init(engine::Transform* target) {
  Target = target;
  UpdateShadow();
  if (target) GetTransform().SetLocalScale(0.8f * target->LocalScale());
}

void ShadowBase::UpdateShadow() {
  engine::Transform* target = Target.Get();
  if (!target) return;
  const glm::vec3 p = target->Position();
  targetPos = glm::vec3(p.x, Height, p.z);
  GetTransform().SetPositionAndRotation(targetPos, target->Rotation());
}

void ShadowBase::LateUpdate() { UpdateShadow(); }

void ShadowBase::Recycle() {
  Target.Reset();
  if (FactoryMgr* factory = FactoryMgr::Current()) factory->ShadowResFactory.Recycle(ResPath, this);
}
