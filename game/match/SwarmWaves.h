// The formation wave's values for escorts 0, 1, ... of a swarm (each escort steps it once
// while in play). Every swarm of a step reads the same clock, so this chain of dependent
// products is worked out once per step and clock, not once per swarm; the first swarm fills
// it a few escorts ahead of its formation step, whose arithmetic then hides the chain's
// latency. One per match; the values depend on the clock and the index alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/match/FormationKernel.h"

class SwarmWaves {
 public:
  // The table for this clock, with room for `count` values.
  SwarmWaves& For(float t, bool play, size_t count) {
    const uint32_t time = std::bit_cast<uint32_t>(t);
    if (!valid_ || time_ != time || play_ != play) {
      time_ = time;
      play_ = play;
      valid_ = true;
      next_ = formation::Wave(t);
      filled_ = 0;
    }
    if (values_.size() < count) values_.resize(count);
    return *this;
  }
  // Works out the values up to `count`, within the room asked for.
  void Fill(size_t count) {
    float* v = values_.data();
    while (filled_ < count) {
      v[filled_++] = next_.Value();
      if (play_) next_.Advance();
    }
  }
  const float* Values() const { return values_.data(); }

 private:
  uint32_t time_ = 0;  // the clock's bits: a wave from -0 is not the one from +0
  bool play_ = false;
  bool valid_ = false;
  formation::Wave next_{0.0f};  // past the last value filled
  size_t filled_ = 0;
  std::vector<float> values_;  // room for the longest swarm yet, `filled_` of them worked out
};
