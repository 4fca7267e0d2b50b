// Stored progress and the reward and level-up rules.
#include "game/config/UserConfig.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Saturating.h"
#include "engine/prefs/Prefs.h"
#include "game/ai/SkiffAIConfig.h"
#include "game/config/ConfigLog.h"
#include "game/config/StoredValues.h"
#include "game/core/EventDispatch.h"
#include "game/shell/EventConst.h"

using engine::Prefs;

namespace {

// Out-of-table rank or kill counts (a table authored too short) pay nothing instead of
// reading past the table.
int Entry(const std::vector<int>& table, int index, const char* tableName) {
  // A table of three entries answers 0 to 2; index 3 is logged and gives 0.
  if (index >= 0 && index < static_cast<int>(table.size())) return table[static_cast<size_t>(index)];
  ConfigLog::Error(std::string("UserConfig: ") + tableName + " has no entry " + std::to_string(index));
  return 0;
}

}  // namespace

std::string UserConfig::UserName() const { return Prefs::GetString("UserName", "Player"); }
void UserConfig::SetUserName(std::string_view name) const { StoredValues::WriteText("UserName", name); }

int UserConfig::UserColorIndex() const { return Prefs::GetInt("UserColorIndex", 0); }
void UserConfig::SetUserColorIndex(int index) const {
  // Wraps round instead of clamping: -1 gives the last colour and kColorCount gives 0. Values
  // further out land on the same two ends, not on a remainder.
  if (index < 0) index = kColorCount - 1;
  if (index > kColorCount - 1) index = 0;
  StoredValues::WriteInt("UserColorIndex", index);
  EventDispatchSync::EventDispatch::Dispatch<int32_t>(EventConst::UpdateColorIndex, index);
}

// Kept as decimal text because the integers in the preferences have only 32 bits.
int64_t UserConfig::Gold() const { return StoredValues::ReadDecimal("Gold", 0); }
// Stores the amount unclamped, then announces it, so listeners reading Gold see the new sum.
void UserConfig::SetGold(int64_t gold) const {
  StoredValues::WriteDecimal("Gold", gold);
  EventDispatchSync::EventDispatch::Dispatch<int64_t>(EventConst::UpdateGold, gold);
}
void UserConfig::AddGold(int64_t amount) const { SetGold(engine::SaturatingAdd(Gold(), amount)); }

int UserConfig::Level() const { return Prefs::GetInt("Level", 0); }
void UserConfig::SetLevel(int level) const {
  if (level <= 0) level = 0;
  // With ten rows, level 12 becomes 9; with none it becomes 0. Without an aiConfig only the lower
  // bound holds.
  if (aiConfig) {
    const int rows = static_cast<int>(aiConfig->AiLevelIndexStructs.size());
    if (level >= rows) level = std::max(0, rows - 1);
  }
  StoredValues::WriteInt("Level", level);
  EventDispatchSync::EventDispatch::Dispatch<int32_t>(EventConst::UpdateLevel, level);
}

int UserConfig::EX() const { return Prefs::GetInt("EX", 0); }
// A negative amount is stored as 0. Unlike SetLevel and SetGold, this announces nothing.
void UserConfig::SetEX(int ex) const { StoredValues::WriteInt("EX", ex <= 0 ? 0 : ex); }

int UserConfig::EXLevel() const {
  const int level = Prefs::GetInt("EXLevel", 0);
  if (level >= 0) return level;
  // Remembers the last bad value, so repeated reads of the same one log it only once.
  if (level != loggedEXLevel_) {
    loggedEXLevel_ = level;
    ConfigLog::Error("UserConfig: stored EXLevel " + std::to_string(level) + " is below 0; read as 0");
  }
  return 0;
}
void UserConfig::SetEXLevel(int level) const { StoredValues::WriteInt("EXLevel", level); }

int UserConfig::GameStartNum() const { return Prefs::GetInt("GameStartNum", 0); }
void UserConfig::SetGameStartNum(int count) const { StoredValues::WriteInt("GameStartNum", count); }
void UserConfig::CountGameStart() const { SetGameStartNum(engine::SaturatingAdd(GameStartNum(), 1)); }

// Only a stored 1 means on. With nothing stored, sound and haptics are on and music is off.
bool UserConfig::IsSound() const { return Prefs::GetInt("IsSound", 1) == 1; }
void UserConfig::SetIsSound(bool on) const { StoredValues::WriteInt("IsSound", on ? 1 : 0); }
bool UserConfig::IsMusic() const { return Prefs::GetInt("IsMusic", 0) == 1; }
void UserConfig::SetIsMusic(bool on) const { StoredValues::WriteInt("IsMusic", on ? 1 : 0); }
bool UserConfig::IsHaptic() const { return Prefs::GetInt("IsHaptic", 1) == 1; }
void UserConfig::SetIsHaptic(bool on) const { StoredValues::WriteInt("IsHaptic", on ? 1 : 0); }

int UserConfig::GetRankGold(int rankIndex, int killCount) const {
  // A rank outside the table pays nothing at all, kills included, and logs nothing. A kill count
  // outside its table is logged, and the rank's gold is still paid.
  if (rankIndex < 0 || rankIndex >= static_cast<int>(GoldRwards.size())) return 0;
  return engine::SaturatingAdd(GoldRwards[static_cast<size_t>(rankIndex)],
                               Entry(GoldkillRwards, killCount, "GoldkillRwards"));
}

void UserConfig::ByRankSaveGold() const {
  // Repeats the check in GetRankGold because AddGold would store and announce the gold even for an
  // amount of 0.
  if (CurrentRankIndex < 0 || CurrentRankIndex >= static_cast<int>(GoldRwards.size())) return;
  AddGold(engine::SaturatingMul<int64_t>(GoldMutiply, GetRankGold(CurrentRankIndex, CurrentKillNum)));
}

int UserConfig::GetNextLevelEX() const {
  if (EXLevelInfos.empty()) return 0;
  const int last = static_cast<int>(EXLevelInfos.size()) - 1;
  // The entry at level + 1 is what the next level costs. With entries 0, 100, 200, level 0 needs
  // 100, level 1 needs 200, and level 5 is clamped to the last entry, 200 again.
  return EXLevelInfos[static_cast<size_t>(std::clamp(engine::SaturatingAdd(EXLevel(), 1), 0, last))];
}

// Each part is looked up on its own, so a rank or kill count outside its table loses only its own
// share.
int UserConfig::MatchEX(int rank, int killICount) const {
  return engine::SaturatingAdd(Entry(EXRwards, rank, "EXRwards"),
                               Entry(EXKillRwards, killICount, "EXKillRwards"));
}

bool UserConfig::ADDEX(int rank, int killICount) const { return GainEX(MatchEX(rank, killICount)); }

// The level-ups are worked out in memory and stored once: past the end of the level table
// every level costs the last entry, so any amount of experience takes a few steps.
bool UserConfig::GainEX(int amount) const {
  int level = EXLevel();
  // Brings a negative stored amount, or a loss larger than what is there, up to 0.
  int ex = std::max(0, engine::SaturatingAdd(EX(), amount));
  const int gainedFrom = level;
  const int last = static_cast<int>(EXLevelInfos.size()) - 1;
  auto unusable = [](int need) {
    // A requirement of 0 would level up forever; a sound table never has one.
    ConfigLog::Error("UserConfig: EXLevelInfos requires " + std::to_string(need) + " for the next level");
  };
  // Without a table the loop is skipped, but the experience is still added up and stored below.
  if (last < 0) unusable(0);
  // The limit on level keeps level + 1 from overflowing when the store holds a huge level.
  while (last >= 0 && level < std::numeric_limits<int>::max()) {
    // From here on each level costs the last entry, so one division replaces the loop. With a last
    // entry of 200 and 650 experience, 650 / 200 adds 3 levels and leaves 50.
    if (level + 1 >= last) {
      const int need = EXLevelInfos[static_cast<size_t>(last)];
      if (need <= 0) {
        unusable(need);
      } else if (ex >= need) {
        level = engine::SaturatingAdd(level, ex / need);
        ex %= need;
      }
      break;
    }
    const int need = EXLevelInfos[static_cast<size_t>(level + 1)];
    // Stops with the levels gained so far; the experience still in hand is stored, not lost.
    if (need <= 0) {
      unusable(need);
      break;
    }
    if (ex < need) break;
    ++level;
    ex = std::max(0, ex - EXLevelInfos[static_cast<size_t>(std::min(level + 1, last))]);
  }
  // Level and remaining experience are committed together; stored apart, an interruption could
  // keep the new level along with experience already spent on it.
  Prefs::Transaction batch;
  if (level != gainedFrom) SetEXLevel(level);
  SetEX(ex);
  batch.Commit();
  return level != gainedFrom;
}

// First place raises the level even if the player was no longer active at the end. Any other rank
// leaves it alone when the player was active and lowers it by one when not.
int UserConfig::MatchLevelStep(int rankIndex, bool playerActiveAtEnd) {
  if (rankIndex == 0) return 1;
  return playerActiveAtEnd ? 0 : -1;
}

void UserConfig::ApplyMatchLevel(int rankIndex, bool playerActiveAtEnd) const {
  // A step of 0 skips SetLevel and so its write and its announcement. SetLevel keeps the sum
  // within bounds, so a loss at level 0 stays at 0.
  if (const int step = MatchLevelStep(rankIndex, playerActiveAtEnd))
    SetLevel(engine::SaturatingAdd(Level(), step));
}
