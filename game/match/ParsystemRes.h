// A pooled particle effect that gives itself back 2 s after each activation (not while
// the match is being torn down: its whole pool is about to be cleared).
#pragma once

#include "game/match/ResMonoBase.h"

class ParsystemRes : public ResMonoBase {
 public:
  static constexpr float kLifetime = 2.0f;

  void OnEnable() override;
  void Des();

 private:
  engine::RoutineId wait_ = 0;
};
