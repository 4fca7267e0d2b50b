#include "match/BulletBase.h"

#include <vector>

#include "config/MainConfig.h"
#include "config/ShopSkillConfig.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "match/FactoryMgr.h"
#include "match/MatchHooks.h"
#include "match/MatchMaterials.h"
#include "match/SkiffBase.h"
#include "shell/AudioConst.h"

namespace {
constexpr float kHitDistance = 0.05f;
}

void BulletBase::SetTarget(const TargetTransform& target) {
  if (SkiffBase* host = SkiffFireHost.Get()) {
    if (const SkillProperty* skill = host->GetFireSkill()) {
      speed = skill->value;
      acceSpeed = skill->value2;
    }
  }
  if (MatchHooks::shopSkillCfg) maxSpeed = MatchHooks::shopSkillCfg->bulletMaxSpeed;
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
  MainConfig* m = MatchHooks::mainCfg;
  if (!m) return;
  if (engine::ParticleSystem* ps = trailPs.Get();
      ps && matIndex >= 0 && matIndex < static_cast<int>(m->uiColors.size())) {
    ps->startColor = m->uiColors[static_cast<size_t>(matIndex)].LightColor;
  }
  if (engine::MeshRenderer* r = meshRenderer.Get())
    r->SetSharedMaterial(MatchMaterials::Get(&m->GetBulletMaterial(matIndex)));
}

void BulletBase::ResFixedUpdate() {
  if (!targetTran.Target) {
    OnBeDestroy();
    return;
  }
  if (SkiffBase* lead = shootedStatus.Get(); lead && lead->GetShootedStatus() == ShootedStatus::Alive) {
    targetTran = lead->OnGetTransform();
  }
  engine::GameObject* target = targetTran.Target.Get();
  if (!target || !target->ActiveInHierarchy()) {
    OnBeDestroy();
    return;
  }
  const float dt = engine::Time::FixedDeltaTime();
  if (speed <= maxSpeed) speed += dt * acceSpeed;
  engine::Transform& tr = GetTransform();
  const glm::vec3 aim = target->GetTransform().Position();
  tr.SetPosition(engine::math::MoveTowards(tr.Position(), aim, dt * speed));
  if (glm::distance(tr.Position(), aim) > 1e-6f) tr.LookAt(aim);
  if (glm::distance(tr.Position(), aim) > kHitDistance) return;

  SkiffBase* host = SkiffFireHost.Get();
  const std::string name = host ? host->UserName : std::string();
  for (IOnDestroy* hit : target->GetComponents<IOnDestroy>()) hit->OnBeDestroy(host, name);
  OnBeDestroy();
}

void BulletBase::OnBeDestroy() {
  if (MatchHooks::Status == SBGameStatus::GameStatus::Over) return;
  SkiffBase* host = SkiffFireHost.Get();
  if (host && host->IsPlayer) MatchHooks::Audio(AudioConst::AirDead);
  SkiffFireHost.Reset();
  canBeShooted.Reset();
  shootedStatus.Reset();
  targetTran.Close();
  targetTran = TargetTransform{};
  if (MatchHooks::shopSkillCfg) {
    if (const SkillProperty* rate =
            MatchHooks::shopSkillCfg->GetCurrentSkill(ShopSkillType::SkillAttackRate)) {
      speed = rate->value;
    }
  }
  if (FactoryMgr* factory = FactoryMgr::Current()) factory->BulletBaseFactory.Recycle(ResPath, this);
}
