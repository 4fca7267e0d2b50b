// A pooled particle effect that gives itself back 2 s after each activation (not while
// the match is being torn down: its whole pool is about to be cleared).
#pragma once

#include "match/ResMonoBase.h"

class ParsystemRes : public ResMonoBase {
 public:
  // Stepped by the match or by its lead, never by the scene's loop.
  ParsystemRes() { SetLoopCalls(0); }

  static constexpr float kLifetime = 2.0f;

  void OnEnable() override;
  void Des();

 private:
  engine::RoutineId wait_ = 0;
};
