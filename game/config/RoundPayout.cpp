// The stored payout of the last round.
#include "game/config/RoundPayout.h"

#include "engine/core/Json.h"
#include "engine/core/Saturating.h"
#include "engine/prefs/Prefs.h"
#include "game/config/ConfigLog.h"
#include "game/config/MapConfig.h"
#include "game/config/UserConfig.h"

using engine::Prefs;

// Only works the rewards out; nothing is kept until Store is called. The multiplier stays 1 and
// both paid flags stay false.
RoundPayout RoundPayout::Decide(const UserConfig& user, int round, int rank, int kills, int score,
                                bool survived, int map) {
  RoundPayout p;
  p.round = round;
  p.rank = rank;
  p.kills = kills;
  p.score = score;
  p.survived = survived;
  p.map = map;
  p.levelStep = UserConfig::MatchLevelStep(rank, survived);
  p.ex = user.MatchEX(rank, kills);
  p.gold = user.GetRankGold(rank, kills);
  return p;
}

// The field names must match those FromText reads, or a stored record loses values on the next
// start.
std::string RoundPayout::ToText() const {
  engine::OrderedJson j = {{"round", round},         {"rank", rank},
                           {"kills", kills},         {"score", score},
                           {"survived", survived},   {"map", map},
                           {"levelStep", levelStep}, {"ex", ex},
                           {"gold", gold},           {"multiplier", multiplier},
                           {"levelPaid", levelPaid}, {"exPaid", exPaid}};
  return engine::DumpJson(j);
}

std::optional<RoundPayout> RoundPayout::FromText(const std::string& text) {
  auto parsed = engine::ParseJson(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const engine::Json& j = *parsed;
  // Without these six the record is refused. The other fields fall back to their defaults, so a
  // missing paid flag means that step is still to be paid.
  for (const char* field : {"round", "rank", "kills", "ex", "gold", "multiplier"})
    if (!j.contains(field)) return std::nullopt;
  RoundPayout p;
  p.round = engine::JsonField(j, "round", 0);
  p.rank = engine::JsonField(j, "rank", 0);
  p.kills = engine::JsonField(j, "kills", 0);
  p.score = engine::JsonField(j, "score", 0);
  p.survived = engine::JsonField(j, "survived", false);
  p.map = engine::JsonField(j, "map", 0);
  p.levelStep = engine::JsonField(j, "levelStep", 0);
  p.ex = engine::JsonField(j, "ex", 0);
  // The type is spelled out because a plain 0 would make this an int read.
  p.gold = engine::JsonField<int64_t>(j, "gold", 0);
  p.multiplier = engine::JsonField(j, "multiplier", 1);
  p.levelPaid = engine::JsonField(j, "levelPaid", false);
  p.exPaid = engine::JsonField(j, "exPaid", false);
  return p;
}

std::optional<RoundPayout> RoundPayout::Pending() {
  if (!Prefs::HasKey(kKey)) return std::nullopt;
  const std::string text = Prefs::GetString(kKey, "");
  std::optional<RoundPayout> p = FromText(text);
  if (!p) ConfigLog::Error("stored round payout \"" + text + "\" cannot be read; it is left as it is");
  return p;
}

void RoundPayout::Store() const { Prefs::SetString(kKey, ToText()); }

int64_t RoundPayout::GoldDue() const { return engine::SaturatingMul<int64_t>(gold, multiplier); }

void RoundPayout::PayLevel(const UserConfig& user, MapConfig* maps) {
  if (levelPaid) return;
  Prefs::Transaction batch;
  // A step of 0 skips SetLevel, which would store and announce even an unchanged level.
  if (levelStep != 0) user.SetLevel(engine::SaturatingAdd(user.Level(), levelStep));
  if (maps && map >= 0 && map < static_cast<int>(maps->MapStructs.size())) {
    // Uses the map saved in the record, since another one may be selected by the time a late
    // record is paid.
    const MapStruct& played = maps->MapStructs[static_cast<size_t>(map)];
    if (score > played.BestRecord()) played.SetBestRecord(score);
  }
  // The flag has to be set before Store and stored before Commit, so that the new level and the
  // mark that it was paid land together.
  levelPaid = true;
  Store();
  batch.Commit();
}

// Returns whether a level was gained; false also when the experience had been paid before.
bool RoundPayout::PayEX(const UserConfig& user) {
  if (exPaid) return false;
  Prefs::Transaction batch;
  const bool leveled = user.GainEX(ex);
  exPaid = true;
  Store();
  batch.Commit();
  return leveled;
}

// Gold has no paid flag: deleting the record is its mark. This step therefore comes last, as
// anything PayLevel or PayEX had not yet paid would go with the record.
void RoundPayout::PayGold(const UserConfig& user) {
  Prefs::Transaction batch;
  user.AddGold(GoldDue());
  Prefs::DeleteKey(kKey);
  batch.Commit();
}

// The flags make PayLevel and PayEX skip what was already paid. The outer transaction spans all
// three steps.
void RoundPayout::PayRest(const UserConfig& user, MapConfig* maps) {
  Prefs::Transaction batch;
  PayLevel(user, maps);
  PayEX(user);
  PayGold(user);
  batch.Commit();
}
