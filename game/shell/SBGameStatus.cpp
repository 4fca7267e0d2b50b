/*
 * Turns a status into its enumerator's name as a string literal, for which no caller has to free
 * anything; a value outside the enum, such as 7, gives "?".
 */
#include "game/shell/SBGameStatus.h"

const char* GameStatusName(SBGameStatus::GameStatus status) {
  using S = SBGameStatus::GameStatus;
  switch (status) {
    case S::None:
      return "None";
    case S::Hall:
      return "Hall";
    case S::Loading:
      return "Loading";
    case S::Play:
      return "Play";
    case S::Guid:
      return "Guid";
    case S::OverLoading:
      return "OverLoading";
    case S::Over:
      return "Over";
  }
  return "?";
}
