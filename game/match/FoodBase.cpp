/*
 * Drives one pooled coin through its life as a small state machine advanced by the fixed step.
 * Init starts the landing flight and OnEated the flight into a skiff; ResFixedUpdate moves
 * whichever is under way and hands the coin back to the factory once it is eaten, loses its eater
 * or is found at or beyond the arena radius. Both flights share timerLerp and speed, so each entry
 * point zeroes them before the first step. Awake has to run first, since it takes the curves and
 * remembers the materials that SetDefaultColor restores.
 */
#include "game/match/FoodBase.h"

#include "engine/math/Math.h"
#include "engine/render/FramesDrawn.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Time.h"
#include "game/config/MainConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/match/FactoryMgr.h"
#include "game/match/MatchMaterials.h"
#include "game/match/SkiffBase.h"
#include "game/shell/AudioConst.h"

namespace {
constexpr float kLandRate = 1.8f;  // landing progress per second
constexpr float kLandedAt = 1.2f;
// At 2.0 per second the eating flight reaches 0.8 after 0.4 seconds, the first 0.2 of them under
// the slow acceleration.
constexpr float kEatRate = 2.0f;  // eating progress per second
constexpr float kEatenAt = 0.8f;
constexpr float kEatSlowUntil = 0.4f;
constexpr float kEatSlowAccel = 0.5f;
constexpr float kEatFastAccel = 4.0f;
constexpr float kSpinDegreesPerSecond = 150.0f;
const glm::vec3 kCoinScale(0.1f, 0.18f, 0.18f);
}  // namespace

void FoodBase::Awake() {
  // The names cross over here: the config's FoodOnEatCurve becomes the height curve EatFoodCurve,
  // while this class's FoodOnEatCurve holds the scale.
  if (SkiffConfig* c = Hooks().SkiffCfg) {
    OnGroundCurve = c->FoodCurve;
    EatFoodCurve = c->FoodOnEatCurve;
    FoodOnEatCurve = c->FoodOnEatScaleCurve;
    FoodOnGroundScaleCurve = c->FoodOnGroundScaleCurve;
  }
  RememberDefaultLooks();
  engine::Transform& tr = GetTransform();
  spinner_ = tr.ChildCount() > 0 ? tr.GetChild(0) : nullptr;
}

void FoodBase::Init(const glm::vec3& onGroundPos) {
  ClearTrail();
  if (engine::Transform* coin = Coin.Get()) {
    coin->SetLocalRotation(glm::quat(1, 0, 0, 0));
    coin->SetLocalScale(kCoinScale);
  }
  timerLerp = 0.0f;
  foodStatus = FoodStatus::OnGrounding;
  speed = 0.0f;
  OnGroundPos = onGroundPos;
  ResetGlowScale();
}

void FoodBase::OnEated(SkiffBase* eater) {
  ClearTrail();
  timerLerp = 0.0f;
  foodStatus = FoodStatus::OnEating;
  speed = 0.0f;
  target = eater;
}

void FoodBase::ResFixedUpdate() {
  engine::Transform& tr = GetTransform();
  const MatchHooks& hooks = Hooks();
  // Without a config the radius is 0, so the test below holds for any position and the coin goes
  // straight back.
  const float arena = hooks.mainCfg ? hooks.mainCfg->currentRadius : 0.0f;
  // A root's world position is its local one, read without a call.
  if (glm::length(tr.Parent() ? tr.Position() : tr.LocalPosition()) >= arena) {
    ClearTrail();
    GiveBack();
    return;
  }
  switch (foodStatus) {
    case FoodStatus::OnGrounding:
      MoveToGround();
      if (timerLerp > kLandedAt) foodStatus = FoodStatus::OnGround;
      break;
    case FoodStatus::OnGround:
      if (!engine::FramesDrawn::On()) break;  // the coin's spin is only seen
      if (engine::Transform* coin = spinner_ ? spinner_ : tr.ChildCount() > 0 ? tr.GetChild(0) : nullptr) {
        const float degrees = kSpinDegreesPerSecond * engine::Time::FixedDeltaTime();
        if (MatchContext* match = Match()) {
          match->coinSpin.Turn(*coin, degrees);
        } else {
          CoinSpin().Turn(*coin, degrees);
        }
      }
      break;
    case FoodStatus::OnEating: {
      SkiffBase* eater = target.Get();
      // An eater that vanished or was switched off mid-flight gains no escort, and the coin
      // returns to the pool.
      if (!eater || !eater->GetGameObject().ActiveInHierarchy()) {
        target.Reset();
        GiveBack();
        break;
      }
      MoveToAirPlane();
      if (timerLerp >= kEatenAt) {
        // The status leaves OnEating before the escort is added, so a further step of this coin
        // cannot add a second one.
        foodStatus = FoodStatus::OnEated;
        if (eater->IsPlayer) hooks.HapticPulse();
        eater->AddSkiffChild();
        if (eater->IsPlayer) hooks.Audio(AudioConst::EatFood);
        target.Reset();
        GiveBack();
      }
      break;
    }
    case FoodStatus::OnEated:
      break;
  }
}

void FoodBase::MoveToGround() {
  engine::Transform& tr = GetTransform();
  // Looking needs a direction, so a coin already at the point keeps its rotation.
  if (engine::Transform* coin = Coin.Get(); coin && glm::distance(coin->Position(), OnGroundPos) > 1e-6f) {
    coin->LookAt(OnGroundPos);
  }
  timerLerp += engine::Time::FixedDeltaTime() * kLandRate;
  // The fraction applies to the distance left from the current position, not from the start, so
  // the coin closes in faster than linearly: at 0.5 it covers half of what remains in one step.
  // The curve then replaces the height outright.
  lerpPos = engine::math::Lerp(tr.Position(), OnGroundPos, timerLerp);
  lerpPos.y = OnGroundCurve.Evaluate(timerLerp);
  lerpScale = glm::vec3(1.0f) * FoodOnGroundScaleCurve.Evaluate(timerLerp);
  tr.SetPosition(lerpPos);
  tr.SetLocalScale(lerpScale);
}

void FoodBase::MoveToAirPlane() {
  SkiffBase* eater = target.Get();
  if (!eater) return;
  engine::Transform& tr = GetTransform();
  const glm::vec3 aim = eater->GetTransform().Position();
  if (engine::Transform* coin = Coin.Get(); coin && glm::distance(coin->Position(), aim) > 1e-6f)
    coin->LookAt(aim);
  const float dt = engine::Time::FixedDeltaTime();
  timerLerp += kEatRate * dt;
  // speed is a distance per step, since MoveTowards gets it without a factor of dt. With a 0.02
  // second step it grows by 0.01 a step at first and by 0.08 once the timer passes 0.4.
  speed += dt * (timerLerp <= kEatSlowUntil ? kEatSlowAccel : kEatFastAccel);
  lerpPos = engine::math::MoveTowards(tr.Position(), aim, speed);
  if (timerLerp <= 1.0f) {
    lerpPos.y = EatFoodCurve.Evaluate(timerLerp);
    lerpScale = glm::vec3(1.0f) * FoodOnEatCurve.Evaluate(timerLerp);
  }
  tr.SetPosition(lerpPos);
  tr.SetLocalScale(lerpScale);
}

void FoodBase::GiveBack() {
  if (FactoryMgr* factory = Factory()) factory->FoodFactory.Recycle(ResPath, this);
}

void FoodBase::SetColor(int matIndex) {
  MainConfig* m = Hooks().mainCfg;
  if (!m) return;
  engine::MaterialPtr coin = MaterialFor(&m->GetFoodMaterial(matIndex));
  if (engine::MeshRenderer* r = coinRender.Get()) r->SetSharedMaterial(coin);
  if (engine::TrailRenderer* t = trailRender.Get()) t->SetSharedMaterial(coin);
  if (engine::ParticleSystem* ps = psRender.Get())
    ps->SetSharedMaterial(MaterialFor(&m->GetFoodPsMaterial(matIndex)));
}

// The trail takes the coin's material here, as it does in SetColor; its own template material is
// not kept.
void FoodBase::SetDefaultColor() {
  if (engine::MeshRenderer* r = coinRender.Get()) r->SetSharedMaterial(coinDefMat);
  if (engine::TrailRenderer* t = trailRender.Get()) t->SetSharedMaterial(coinDefMat);
  if (engine::ParticleSystem* ps = psRender.Get()) ps->SetSharedMaterial(psDefMat);
}

void FoodBase::ClearTrail() {
  if (engine::TrailRenderer* t = trailRender.Get()) t->Clear();
}

void FoodBase::SetTrailVisible(bool visible) {
  if (engine::TrailRenderer* t = trailRender.Get()) t->SetEnabled(visible);
}

void FoodBase::RememberDefaultLooks() {
  if (engine::MeshRenderer* r = coinRender.Get()) coinDefMat = r->sharedMaterial;
  if (engine::ParticleSystem* ps = psRender.Get()) psDefMat = ps->sharedMaterial;
}

void FoodBase::ResetGlowScale() {
  if (engine::ParticleSystem* ps = psRender.Get()) ps->GetTransform().SetLocalScale(glm::vec3(1.0f));
}
