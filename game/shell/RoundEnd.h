// Where the player finished a match, taken the moment it ends: the skiffs ranked by
// escort count (equal counts keep the match's order), the destroyed ones included.
#pragma once

#include <optional>

class GameLogic;

struct PlayerPlace {
  int rank = 0;  // 0 = first
  int kills = 0;
  int score = 0;
  bool survived = false;  // the player's skiff was still active
};

// Nothing when the match has no player's skiff.
std::optional<PlayerPlace> PlacePlayer(const GameLogic& logic);
