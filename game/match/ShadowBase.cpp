#include "match/ShadowBase.h"

#include "engine/object/LiveList.h"
#include "engine/object/Scene.h"
#include "match/FactoryMgr.h"

ShadowBase::ShadowBase() {
  SetLoopCalls(0);
  engine::Scene::AddLatePass(&ShadowBase::FollowAll);
}

ShadowBase::~ShadowBase() { engine::LiveList<ShadowBase>::Leave(liveSlot_); }

void ShadowBase::OnLiveStateChanged() { engine::LiveList<ShadowBase>::Refresh(this, liveSlot_); }

void ShadowBase::FollowAll(engine::Scene& scene) {
  const auto& live = engine::LiveList<ShadowBase>::Entries();
  const size_t n = live.size();
  // One shadow per escort, each touching itself, its target's slot and transform and its
  // own transform: ask for them ahead, in the order each address becomes known.
  constexpr size_t kAhead = 24, kMid = 16, kNear = 8;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) engine::PrefetchObject(live[i + kAhead].item);
    if (i + kMid < n) {
      const ShadowBase* s = live[i + kMid].item;
      engine::ObjectRegistry::Prefetch(s->Target.Handle());
      engine::PrefetchObject(&s->GetTransform());
    }
    if (i + kNear < n) {
      if (const engine::Transform* target = live[i + kNear].item->Target.Get()) engine::PrefetchObject(target);
    }
    const auto& e = live[i];
    if (e.scene == &scene && e.item->HasStarted()) e.item->UpdateShadow();
  }
}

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
