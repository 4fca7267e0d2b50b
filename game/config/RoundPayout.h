// The rewards of one finished round, stored the moment its match ends and paid out in
// three steps: the difficulty level and the map's best record when the results open, the
// experience when the hall opens, the gold when the coins land. Each step stores its
// values together with what is left of the record in one transaction (the gold step
// deletes it), so a process killed anywhere in between has paid each step exactly once;
// a start that finds a record pays the rest of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UserConfig;
class MapConfig;

struct RoundPayout {
  static constexpr const char* kKey = "RoundPayout";

  int round = 0;  // the round's identity: the number of matches started when it ended
  int rank = 0;   // the player's rank index, 0 = first
  int kills = 0;
  int score = 0;  // the player's final escort count
  bool survived = false;
  int map = 0;         // the map it was played on
  int levelStep = 0;   // the change of difficulty: +1, -1 or 0
  int ex = 0;          // experience earned
  int64_t gold = 0;    // gold earned, before the multiplier
  int multiplier = 1;  // 3 once the rewarded video was watched
  bool levelPaid = false;
  bool exPaid = false;

  // The rewards of a round that ended with the player at `rank`, by `user`'s tables.
  static RoundPayout Decide(const UserConfig& user, int round, int rank, int kills, int score, bool survived,
                            int map);

  // The stored record, if one is waiting; an unreadable one is logged and left in place.
  static std::optional<RoundPayout> Pending();
  void Store() const;

  // Each step pays only once, whatever was paid before; all three run in that order.
  void PayLevel(const UserConfig& user, MapConfig* maps);
  bool PayEX(const UserConfig& user);
  void PayGold(const UserConfig& user);
  // Pays what is left in one transaction (a record of an earlier round, found late).
  void PayRest(const UserConfig& user, MapConfig* maps);

  int64_t GoldDue() const;
  std::string ToText() const;
  static std::optional<RoundPayout> FromText(const std::string& text);
};
