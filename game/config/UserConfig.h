// The player's progress and settings, read from and written to the stored preferences
// on every access (nothing cached), with the reward tables, the level table and the
// reward and level-up rules that act on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SkiffAIConfig;

class UserConfig {
 public:
  static constexpr int kColorCount = 10;

  // Run-time state, never stored.
  int UserID = 0;
  int CurrentRankIndex = 0;
  int CurrentKillNum = 0;
  bool isShowLineDebug = false;
  bool isPlayerReLiveDebug = false;
  int GoldMutiply = 0;

  // Authored tables.
  std::vector<int> GoldRwards = std::vector<int>(10, 0);      // by rank index
  std::vector<int> GoldkillRwards = std::vector<int>(10, 0);  // by kill count
  std::vector<int> EXRwards = std::vector<int>(10, 0);        // by rank index
  std::vector<int> EXKillRwards = std::vector<int>(10, 0);    // by kill count
  std::vector<int> EXLevelInfos = std::vector<int>(10, 0);    // entry i: from level i - 1 to i
  float SoundVoice = 0.0f;
  float MusicVoice = 0.0f;

  // The bot table bounds the difficulty level; the game shell sets it. Without it the
  // level is clamped from below only.
  const SkiffAIConfig* aiConfig = nullptr;

  std::string UserName() const;
  void SetUserName(std::string_view name) const;
  // Wraps: below 0 becomes 9, above 9 becomes 0. Announces UpdateColorIndex.
  int UserColorIndex() const;
  void SetUserColorIndex(int index) const;
  // Stored as decimal text. Announces UpdateGold with the new total.
  int64_t Gold() const;
  void SetGold(int64_t gold) const;
  // Gold + amount in one write, stopping at the limits of the type.
  void AddGold(int64_t amount) const;
  // Difficulty level, clamped to the bot table's rows. Announces UpdateLevel.
  int Level() const;
  void SetLevel(int level) const;
  // Never stored below 0.
  int EX() const;
  void SetEX(int ex) const;
  // A stored level below 0 reads as 0 (logged once per value).
  int EXLevel() const;
  void SetEXLevel(int level) const;
  int GameStartNum() const;
  void SetGameStartNum(int count) const;
  // One more match started.
  void CountGameStart() const;
  // On only when the stored value is exactly 1.
  bool IsSound() const;
  void SetIsSound(bool on) const;
  bool IsMusic() const;
  void SetIsMusic(bool on) const;
  bool IsHaptic() const;
  void SetIsHaptic(bool on) const;

  // Rank gold plus kill gold, without the multiplier; 0 for a rank beyond the table.
  int GetRankGold(int rankIndex, int killCount) const;
  // Pays the last match's gold times GoldMutiply in one write.
  void ByRankSaveGold() const;
  // Experience needed for the level after the current one; the last entry repeats.
  int GetNextLevelEX() const;
  // Experience of a match: by rank plus by kills.
  int MatchEX(int rank, int killICount) const;
  // Adds a match's experience and applies level-ups; true when a level was gained.
  bool ADDEX(int rank, int killICount) const;
  // Adds `amount` and applies every level-up it buys, storing EX and EXLevel once each in
  // one transaction; true when a level was gained.
  bool GainEX(int amount) const;
  bool ByRankSaveEX() const { return ADDEX(CurrentRankIndex, CurrentKillNum); }
  // The difficulty after a match: up one for a win, down one when the player's skiff was
  // destroyed without winning, otherwise unchanged (each through the clamped property).
  void ApplyMatchLevel(int rankIndex, bool playerActiveAtEnd) const;
  // The change of difficulty that ApplyMatchLevel makes: +1, -1 or 0.
  static int MatchLevelStep(int rankIndex, bool playerActiveAtEnd);

 private:
  mutable int loggedEXLevel_ = 0;  // the last stored level below 0 that was logged
};
