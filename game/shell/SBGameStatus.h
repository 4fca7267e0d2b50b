// The game's status: which of hall, guide, match, results and over the game is in.
#pragma once

#include <cstdint>

class SBGameStatus {
 public:
  enum class GameStatus : int32_t {
    None = 0,
    Hall = 1,
    Loading = 2,
    Play = 3,
    Guid = 4,
    OverLoading = 5,
    Over = 6,
  };
};

const char* GameStatusName(SBGameStatus::GameStatus status);
