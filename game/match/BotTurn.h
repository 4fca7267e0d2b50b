// A bot's steering: the target heading points from the lead at `target`, the point the
// bot's behaviour state chose this step.
#pragma once

#include <glm/vec3.hpp>

#include "game/match/ITurnBase.h"

class BotTurn : public ITurnBase {
 public:
  using ITurnBase::ITurnBase;

  glm::vec3 target{0.0f};

  void GotoTarget(const glm::vec3& pos) { target = pos; }
  float GetTurnFactorForInput(float playerRotationY, float turnSpeedFactor) override;

  // The heading (degrees) that points from `from` at `to` in the horizontal plane.
  static float HeadingTo(const glm::vec3& from, const glm::vec3& to);
};
