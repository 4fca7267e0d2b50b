/*
 * Gives each bot behaviour a printable name; a value outside the enum yields "?".
 */
#include "game/ai/SkiffAIState.h"

const char* SkiffAIStateName(SkiffAIState state) {
  switch (state) {
    case SkiffAIState::Idle:
      return "Idle";
    case SkiffAIState::Attack:
      return "Attack";
    case SkiffAIState::EatFood:
      return "EatFood";
    case SkiffAIState::RunAway:
      return "RunAway";
  }
  return "?";
}
