// The four behaviours of a bot.
#pragma once

#include <cstdint>

enum class SkiffAIState : int32_t {
  Idle = 0,     // wander from random point to random point
  Attack = 1,   // chase a skiff
  EatFood = 2,  // go for food
  RunAway = 3,  // flee
};

const char* SkiffAIStateName(SkiffAIState state);
// The name the state machine's log lines use.
inline const char* EnumName(SkiffAIState state) { return SkiffAIStateName(state); }
