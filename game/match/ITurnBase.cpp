/*
 * Each OnUpdateTurn reads the lead's yaw, gets a steering input from GetTurnFactorForInput, yaws
 * the lead by it and eases the first child's local roll towards BankTarget.
 */
#include "game/match/ITurnBase.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/time/Time.h"
#include "game/match/SkiffBase.h"

ITurnBase::ITurnBase(SkiffBase* host, const SkiffMoveCfg& cfg) : skiffBase(host), shipMovecfg(cfg) {}

float ITurnBase::BankTarget(float input) const {
  // Inputs within 0.1 of zero level the body. The bank's sign is opposite to the input: with
  // maxTiltAngle 30, input 0.5 gives -30 and input -0.5 gives 30.
  if (input > 0.1f) return -shipMovecfg.maxTiltAngle;
  if (input < -0.1f) return shipMovecfg.maxTiltAngle;
  return 0.0f;
}

void ITurnBase::OnUpdateTurn() {
  SkiffBase* host = skiffBase.Get();
  if (!host) return;
  engine::Transform& lead = host->GetTransform();
  float yaw = lead.EulerAngles().y;
  turnInputFactor = GetTurnFactorForInput(yaw, shipMovecfg.turnSpeedFactor);
  // The rate is per physics step, not per second: the step length is a project setting.
  if (turnInputFactor != 0.0f) {
    lead.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), turnInputFactor * shipMovecfg.turnSpeed, engine::Space::Self);
    b = lead.Rotation();
  }
  b2 = engine::math::Euler(0.0f, 0.0f, BankTarget(turnInputFactor));
  if (lead.ChildCount() > 0) {
    engine::Transform* body = lead.GetChild(0);
    body->SetLocalRotation(
        engine::math::Slerp(body->LocalRotation(), b2, engine::Time::FixedDeltaTime() * 4.0f));
  }
}

void ITurnBase::Close() { skiffBase.Reset(); }
