// The player's steering: the target heading is the joystick angle (clockwise from
// screen-up, which the camera makes the world heading); releasing the stick holds the
// current heading, so the skiff flies on straight.
#pragma once

#include "game/match/ITurnBase.h"

class PlayerTurn : public ITurnBase {
 public:
  // Listens to the joystick events until Close().
  PlayerTurn(SkiffBase* host, const SkiffMoveCfg& cfg);
  ~PlayerTurn() override;

  float Angle = 0.0f;  // target heading, degrees

  void OnUpdateJoySticksAngel(float angle);
  void OnUpdateJoySticksBegin(bool active);
  float GetTurnFactorForInput(float playerRotationY, float turnSpeedFactor) override;
  void Close() override;

  // The lead's heading now; 0 once the skiff is gone.
  float CurrentYaw() const;

 private:
  void Unregister();
  bool registered_ = false;
};
