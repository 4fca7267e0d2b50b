// The steering shared by the player's skiff and the bots: each physics step it turns the
// lead craft about the vertical towards a target heading (full rate outside an easing
// window, proportional inside it) and banks its body into the turn. Variants only say
// where the heading comes from. Forward motion belongs to the skiff itself.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/object/Object.h"
#include "game/config/SkiffConfig.h"

class SkiffBase;

class ITurnBase {
 public:
  ITurnBase(SkiffBase* host, const SkiffMoveCfg& cfg);
  virtual ~ITurnBase() = default;
  ITurnBase(const ITurnBase&) = delete;
  ITurnBase& operator=(const ITurnBase&) = delete;

  engine::Ref<SkiffBase> skiffBase;
  SkiffMoveCfg shipMovecfg;
  float turnInputFactor = 0.0f;  // last steering input, [-1, 1]

  // Steering input for a lead at heading `playerRotationY` (degrees, [0, 360)).
  virtual float GetTurnFactorForInput(float playerRotationY, float turnSpeedFactor) = 0;
  // One physics step of turning and banking; does nothing once the skiff is gone.
  virtual void OnUpdateTurn();
  virtual void Close();

  // The bank the body is easing towards for a steering input.
  float BankTarget(float input) const;

 protected:
  glm::quat b{1.0f, 0.0f, 0.0f, 0.0f};   // the lead's rotation after the last turn
  glm::quat b2{1.0f, 0.0f, 0.0f, 0.0f};  // the last bank target
};
