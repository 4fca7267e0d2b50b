/*
 * Flies a pooled bullet from launch to recycling. SetTarget loads the speeds and, for a lead,
 * keeps a reference through which ResFixedUpdate refreshes the aim each step. Arrival and a lost
 * target both end in OnBeDestroy, which clears the references before handing the bullet back to
 * its pool.
 */
#include "game/match/BulletBase.h"

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/config/MainConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/match/FactoryMgr.h"
#include "game/match/MatchMaterials.h"
#include "game/match/SkiffBase.h"
#include "game/shell/AudioConst.h"

namespace {
constexpr float kHitDistance = 0.05f;
}

// SkiffFireHost must be set before this call: speed and acceSpeed come from its fire skill, and
// without a host or skill they keep their previous values.
void BulletBase::SetTarget(const TargetTransform& target) {
  if (SkiffBase* host = SkiffFireHost.Get()) {
    if (const SkillProperty* skill = host->GetFireSkill()) {
      speed = skill->value;
      acceSpeed = skill->value2;
    }
  }
  if (const ShopSkillConfig* shop = Hooks().shopSkillCfg) maxSpeed = shop->bulletMaxSpeed;
  targetTran = target;
  canBeShooted.Reset();
  shootedStatus.Reset();
  if (targetTran.skiffType == SkiffType::SkiffHost) {
    if (engine::GameObject* go = targetTran.Target.Get()) {
      SkiffBase* lead = go->GetComponent<SkiffBase>();
      canBeShooted = lead;
      shootedStatus = lead;
    }
  }
}

void BulletBase::SetColor(int matIndex) {
  MainConfig* m = Hooks().mainCfg;
  if (!m) return;
  if (engine::ParticleSystem* ps = trailPs.Get();
      ps && matIndex >= 0 && matIndex < static_cast<int>(m->uiColors.size())) {
    ps->startColor = m->uiColors[static_cast<size_t>(matIndex)].LightColor;
  }
  if (engine::MeshRenderer* r = meshRenderer.Get())
    r->SetSharedMaterial(MaterialFor(&m->GetBulletMaterial(matIndex)));
}

void BulletBase::ResFixedUpdate() {
  engine::GameObject* target = targetTran.Target.Get();
  if (!target) {
    OnBeDestroy();
    return;
  }
  // A living lead is asked for its target again each step, so the bullet may switch objects in
  // flight; otherwise it keeps the last target it was given.
  if (SkiffBase* lead = shootedStatus.Get(); lead && lead->GetShootedStatus() == ShootedStatus::Alive) {
    targetTran = lead->OnGetTransform();
    target = targetTran.Target.Get();
  }
  if (!target || !target->ActiveInHierarchy()) {
    OnBeDestroy();
    return;
  }
  const float dt = engine::Time::FixedDeltaTime();
  // The test comes before the addition, so speed can end one increment above the limit: at 80 with
  // acceSpeed 5 and a 0.02 s step it becomes 80.1.
  if (speed <= maxSpeed) speed += dt * acceSpeed;
  engine::Transform& tr = GetTransform();
  // An escort's pose comes from its lead's arrays: read the position alone from there.
  const glm::vec3 aim = target->GetTransform().PeekPosition();
  // MoveTowards stops at the aim instead of passing it, so a fast bullet cannot jump over the hit
  // distance.
  const glm::vec3 next = engine::math::MoveTowards(tr.Position(), aim, dt * speed);
  float distance;
  if (tr.Parent()) {
    tr.SetPosition(next);
    distance = glm::distance(tr.Position(), aim);
    if (distance > 1e-6f) tr.LookAt(aim);
  } else {
    // A root's world pose is its local one: placed and turned as SetPosition and LookAt
    // would do it, marked moved once.
    distance = glm::distance(next, aim);
    const glm::vec3 d = aim - next;
    // A direction needs some length; when the bullet is practically on the aim it keeps its old
    // rotation.
    if (distance > 1e-6f && !(glm::dot(d, d) < 1e-12f)) {
      tr.SetLocalPositionAndRotation(next, engine::math::LookRotation(d, glm::vec3(0, 1, 0)));
    } else {
      tr.SetLocalPosition(next);
    }
  }
  if (distance > kHitDistance) return;

  SkiffBase* host = SkiffFireHost.Get();
  static const std::string noName;
  const std::string& name = host ? host->UserName : noName;
  // What GetComponents would list, without the list for the one a craft has.
  IOnDestroy* only = nullptr;
  bool several = false;
  // Handlers are only collected here and called after the loop, so a hit that changes the
  // component list cannot disturb this walk.
  for (const auto& c : target->Components()) {
    if (c->IsDestroying()) continue;
    if (auto* hit = dynamic_cast<IOnDestroy*>(c.get())) {
      several = only != nullptr;
      if (several) break;
      only = hit;
    }
  }
  if (several) {
    for (IOnDestroy* hit : target->GetComponents<IOnDestroy>()) hit->OnBeDestroy(host, name);
  } else if (only) {
    only->OnBeDestroy(host, name);
  }
  // Must follow the hit calls, since it resets SkiffFireHost.
  OnBeDestroy();
}

void BulletBase::OnBeDestroy() {
  const MatchHooks& hooks = Hooks();
  // Once the match is over nothing is cleared or recycled here.
  if (hooks.Status == SBGameStatus::GameStatus::Over) return;
  SkiffBase* host = SkiffFireHost.Get();
  if (host && host->IsPlayer) hooks.Audio(AudioConst::AirDead);
  SkiffFireHost.Reset();
  canBeShooted.Reset();
  shootedStatus.Reset();
  targetTran.Close();
  targetTran = TargetTransform{};
  if (hooks.shopSkillCfg) {
    if (const SkillProperty* rate = hooks.shopSkillCfg->GetCurrentSkill(ShopSkillType::SkillAttackRate)) {
      speed = rate->value;
    }
  }
  // Recycling comes last, so the pool receives a bullet whose references are already cleared.
  if (FactoryMgr* factory = Factory()) factory->BulletBaseFactory.Recycle(ResPath, this);
}
