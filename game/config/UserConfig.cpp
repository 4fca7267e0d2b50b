// Stored progress and the reward and level-up rules.
#include "config/UserConfig.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "ai/SkiffAIConfig.h"
#include "config/ConfigLog.h"
#include "core/EventDispatch.h"
#include "engine/prefs/Prefs.h"
#include "shell/EventConst.h"

using engine::Prefs;

namespace {

// Out-of-table rank or kill counts (a table authored too short) pay nothing instead of
// reading past the table.
int Entry(const std::vector<int>& table, int index, const char* tableName) {
  // The lower bound is tested first, so a negative index never reaches the cast to size_t.
  if (index >= 0 && index < static_cast<int>(table.size())) return table[static_cast<size_t>(index)];
  ConfigLog::Error(std::string("UserConfig: ") + tableName + " has no entry " + std::to_string(index));
  return 0;
}

}  // namespace

std::string UserConfig::UserName() const { return Prefs::GetString("UserName", "Player"); }
void UserConfig::SetUserName(std::string_view name) const { Prefs::SetString("UserName", name); }

int UserConfig::UserColorIndex() const { return Prefs::GetInt("UserColorIndex", 0); }
void UserConfig::SetUserColorIndex(int index) const {
  // The wrap is a jump, not a modulo: -3 gives 9 and 12 gives 0.
  if (index < 0) index = kColorCount - 1;
  if (index > kColorCount - 1) index = 0;
  Prefs::SetInt("UserColorIndex", index);
  // The index goes out after the wrap and the write, so receivers get the value that was stored.
  EventDispatchSync::EventDispatch::Dispatch<int32_t>(EventConst::UpdateColorIndex, index);
}

int64_t UserConfig::Gold() const {
  const std::string text = Prefs::GetString("Gold", "0");
  int64_t gold = 0;
  // from_chars stops at the first character that is not part of the number and leaves gold at 0
  // when it fails. Stored "120x" is logged and read as 120; "abc", or a number too large for
  // int64_t, is logged and read as 0.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), gold);
  if (ec != std::errc() || end != text.data() + text.size()) {
    ConfigLog::Error("UserConfig: stored gold \"" + text + "\" is not a whole number; read as " +
                     std::to_string(ec == std::errc() ? gold : 0));
    if (ec != std::errc()) return 0;
  }
  return gold;
}
void UserConfig::SetGold(int64_t gold) const {
  Prefs::SetString("Gold", std::to_string(gold));
  EventDispatchSync::EventDispatch::Dispatch<int64_t>(EventConst::UpdateGold, gold);
}

int UserConfig::Level() const { return Prefs::GetInt("Level", 0); }
void UserConfig::SetLevel(int level) const {
  if (level <= 0) level = 0;
  if (aiConfig) {
    const int rows = static_cast<int>(aiConfig->AiLevelIndexStructs.size());
    // With 5 rows a level of 7 becomes 4. An empty table would give -1 here, which max turns into
    // 0.
    if (level >= rows) level = std::max(0, rows - 1);
  }
  Prefs::SetInt("Level", level);
  EventDispatchSync::EventDispatch::Dispatch<int32_t>(EventConst::UpdateLevel, level);
}

int UserConfig::EX() const { return Prefs::GetInt("EX", 0); }
void UserConfig::SetEX(int ex) const { Prefs::SetInt("EX", ex <= 0 ? 0 : ex); }

int UserConfig::EXLevel() const { return Prefs::GetInt("EXLevel", 0); }
void UserConfig::SetEXLevel(int level) const { Prefs::SetInt("EXLevel", level); }

int UserConfig::GameStartNum() const { return Prefs::GetInt("GameStartNum", 0); }
void UserConfig::SetGameStartNum(int count) const { Prefs::SetInt("GameStartNum", count); }

// Sound and haptics are on until a setting is stored, while music is off.
bool UserConfig::IsSound() const { return Prefs::GetInt("IsSound", 1) == 1; }
void UserConfig::SetIsSound(bool on) const { Prefs::SetInt("IsSound", on ? 1 : 0); }
bool UserConfig::IsMusic() const { return Prefs::GetInt("IsMusic", 0) == 1; }
void UserConfig::SetIsMusic(bool on) const { Prefs::SetInt("IsMusic", on ? 1 : 0); }
bool UserConfig::IsHaptic() const { return Prefs::GetInt("IsHaptic", 1) == 1; }
void UserConfig::SetIsHaptic(bool on) const { Prefs::SetInt("IsHaptic", on ? 1 : 0); }

int UserConfig::GetRankGold(int rankIndex, int killCount) const {
  // A rank outside GoldRwards returns before the kill gold is looked up, so kills alone pay
  // nothing.
  if (rankIndex < 0 || rankIndex >= static_cast<int>(GoldRwards.size())) return 0;
  return GoldRwards[static_cast<size_t>(rankIndex)] + Entry(GoldkillRwards, killCount, "GoldkillRwards");
}

void UserConfig::ByRankSaveGold() const {
  // Leaving here also skips SetGold, so an invalid rank neither writes the total nor announces it.
  if (CurrentRankIndex < 0 || CurrentRankIndex >= static_cast<int>(GoldRwards.size())) return;
  // Widening before the multiplication keeps a large product from overflowing int. GoldMutiply
  // starts at 0, so a match pays nothing until it is set; with 3 and a rank gold of 150, 450 is
  // added.
  const int64_t paid = static_cast<int64_t>(GoldMutiply) * GetRankGold(CurrentRankIndex, CurrentKillNum);
  SetGold(Gold() + paid);
}

int UserConfig::GetNextLevelEX() const {
  if (EXLevelInfos.empty()) return 0;
  const int last = static_cast<int>(EXLevelInfos.size()) - 1;
  // Entry i is the cost of reaching level i, hence the + 1. With 10 entries, level 3 reads entry
  // 4, while level 9 and above read entry 9.
  return EXLevelInfos[static_cast<size_t>(std::clamp(EXLevel() + 1, 0, last))];
}

bool UserConfig::ADDEX(int rank, int killICount) const {
  // A rank or kill count outside its table is logged and adds 0; the other part still counts.
  SetEX(EX() + Entry(EXRwards, rank, "EXRwards") + Entry(EXKillRwards, killICount, "EXKillRwards"));
  bool gained = false;
  while (true) {
    // The requirement depends on the stored level, so it is read again on each pass.
    const int need = GetNextLevelEX();
    // A requirement of 0 would level up forever; a sound table never has one.
    if (need <= 0) {
      ConfigLog::Error("UserConfig: EXLevelInfos requires " + std::to_string(need) + " for the next level");
      break;
    }
    // Experience equal to the requirement is enough to go on.
    if (EX() < need) break;
    SetEXLevel(EXLevel() + 1);
    SetEX(EX() - GetNextLevelEX());
    gained = true;
  }
  return gained;
}

void UserConfig::ApplyMatchLevel(int rankIndex, bool playerActiveAtEnd) const {
  // Rank index 0 is a win even if the player is no longer active. A loss at level 0 stays at 0
  // through SetLevel but still announces it; surviving without a win writes and announces nothing.
  if (rankIndex == 0) {
    SetLevel(Level() + 1);
  } else if (!playerActiveAtEnd) {
    SetLevel(Level() - 1);
  }
}
