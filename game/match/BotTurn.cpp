/*
 * Turns the direction from the lead to the chosen point into a heading, then into a turn factor.
 */
#include "game/match/BotTurn.h"

#include <cmath>

#include "engine/math/Trig.h"
#include "game/core/MonoToolEx.h"
#include "game/match/SkiffBase.h"

float BotTurn::HeadingTo(const glm::vec3& from, const glm::vec3& to) {
  // Due +x gives 0 - 90 = -90, wrapped to 270, returned as 90; due +z returns 360, not 0.
  float h = engine::math::Atan2(to.z - from.z, to.x - from.x) * 57.29578f - 90.0f;
  if (h < 0.0f) h += 360.0f;
  return 360.0f - h;
}

float BotTurn::GetTurnFactorForInput(float playerRotationY, float turnSpeedFactor) {
  SkiffBase* host = skiffBase.Get();
  if (!host) return 0.0f;
  float heading = HeadingTo(host->GetTransform().Position(), target);
  return MonoToolEx::GetTurnFactorForInput(playerRotationY, heading, turnSpeedFactor);
}
