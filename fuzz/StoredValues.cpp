// Stored values read back: the input is a list of values set under the game's keys (or
// any key) in the SQLite store, as a damaged, edited or older save would hold them. Each
// value must read back as it was written, and the game's readers must cope with all of it.
//
// A record: type (0 int, 1 float, 2 string), key length (high bit set: the low bits pick
// one of the game's keys instead), the key, value length, the value.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "content/ConfigData.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/config/OfflineEarnings.h"
#include "game/config/storage/SLinkList.h"
#include "game/config/storage/SStruct.h"
#include "game/config/storage/StorageBase.h"

namespace {

const char* const kKeys[] = {
    "UserName",
    "UserColorIndex",
    "Gold",
    "Level",
    "EX",
    "EXLevel",
    "GameStartNum",
    "IsSound",
    "IsMusic",
    "IsHaptic",
    "OfflineTime",
    "SkiffCurrentIndex",
    "MapSelectIndex",
    "SAttackRC",
    "SARateC",
    "SAttachRC",
    "MapStructs0",
    "MapStructs1",
    "MapStructs0record",
    "MapStructs1record",
    "Bag_Origin",
    "Bag_MaxId",
    "Bag_0",
    "Bag_0_n",
    "Bag_1",
    "Bag_1_n",
    "Bag_1_p",
    "Bag_0_p",
};

struct Item : TarvoBasic::Common::SStruct {
  std::unique_ptr<TarvoBasic::Common::SInt> Count;
  std::unique_ptr<TarvoBasic::Common::SString> Name;
  void Describe(TarvoBasic::Common::SFields& f) override {
    f.Member("Count", Count, TarvoBasic::Common::SDefAttribute(5));
    f.Member("Name", Name, TarvoBasic::Common::SDefAttribute("none"));
  }
};

struct Game {
  std::filesystem::path dir;
  engine::SqlitePrefsStore* store = nullptr;
  content::ConfigData config;

  Game() {
    fuzz::QuietLog();
    // In memory where the system offers it: every set is a committed transaction.
    char shm[] = "/dev/shm/skiffs_fuzz_prefs_XXXXXX";
    char tmp[] = "/tmp/skiffs_fuzz_prefs_XXXXXX";
    const char* made = mkdtemp(shm);
    if (!made) made = mkdtemp(tmp);
    if (!made) std::abort();
    dir = made;
    std::string error;
    auto opened = engine::SqlitePrefsStore::Open(dir / "prefs.sqlite", error);
    if (!opened) std::abort();
    store = opened.get();
    engine::Prefs::Use(std::move(opened));
    if (!content::LoadConfigData(content::DataDir(), config).empty()) std::abort();
  }
  ~Game() { std::filesystem::remove_all(dir); }
};

// Reads back what was just written, exactly (floats bit for bit, strings byte for byte).
void WriteAndCheck(int type, const std::string& key, const std::string& value) {
  if (type == 0) {
    int32_t v = 0;
    std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
    engine::Prefs::SetInt(key, v);
    if (engine::Prefs::GetInt(key, v ^ 1) != v) std::abort();
  } else if (type == 1) {
    float v = 0;
    std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
    engine::Prefs::SetFloat(key, v);
    const float back = engine::Prefs::GetFloat(key, 0.5f);
    if (!(std::isnan(v) ? std::isnan(back) : std::memcmp(&back, &v, sizeof v) == 0)) std::abort();
  } else {
    engine::Prefs::SetString(key, value);
    if (engine::Prefs::GetString(key, "?") != value) std::abort();
  }
}

void ReadEverything(content::ConfigData& c) {
  UserConfig& u = c.user;
  (void)u.UserName();
  (void)u.UserColorIndex();
  (void)u.Gold();
  (void)u.Level();
  (void)u.EX();
  (void)u.EXLevel();
  (void)u.GameStartNum();
  (void)u.IsSound();
  (void)u.IsMusic();
  (void)u.IsHaptic();
  (void)u.GetNextLevelEX();
  (void)c.skiff.SkiffCurrentIndex();
  (void)c.skiff.GetSkinPath();
  (void)c.skiff.GetSkiffSkinLengh();
  for (const auto& s : c.skiff.SkiffConfigStructs) (void)s.airSkinCfg.isUnLock();
  (void)c.map.MapSelectIndex();
  (void)c.map.GetCurrentMapStruct();
  for (const auto& m : c.map.MapStructs) (void)m.isUnLock(), (void)m.BestRecord();
  for (ShopSkillType t :
       {ShopSkillType::SkillAttackRange, ShopSkillType::SkillAttackRate, ShopSkillType::SkillOfflineReward}) {
    (void)c.shopSkill.GetCurentIndex(t);
    (void)c.shopSkill.GetCurrentSkill(t);
    (void)c.shopSkill.IsMaxIndex(t);
  }
  const int64_t now = OfflineEarnings::CivilTicks(2030, 6, 1);
  OfflineEarnings offline(&c.shopSkill, [now] { return now; });
  (void)offline.GetOfflineTime();
  (void)offline.GetOfflineReward();

  // A round's payout on what was stored: the difficulty after a loss and after a win, then the
  // gold and the experience (level-ups from any stored EX take bounded time).
  u.ApplyMatchLevel(5, false);
  u.ApplyMatchLevel(0, true);
  u.CurrentRankIndex = 0;
  u.CurrentKillNum = 3;
  u.GoldMutiply = 3;
  u.ByRankSaveGold();
  (void)u.ByRankSaveEX();

  // What the hall does with them after a match.
  c.map.SetRecordBestChildCount(40);
  for (ShopSkillType t :
       {ShopSkillType::SkillAttackRange, ShopSkillType::SkillAttackRate, ShopSkillType::SkillOfflineReward})
    c.shopSkill.UpgradeShopSkill(t);

  TarvoBasic::Common::PrefsStorage storage;
  TarvoBasic::Common::SLinkList<Item> bag;
  bag.Init(&storage, "Bag");
  for (Item* item : bag.ToList()) {
    (void)item->Count->Value();
    (void)item->Name->Value();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game game;
  engine::Prefs::DeleteAll();
  size_t at = 0;
  auto take = [&](size_t n) {
    std::string s(reinterpret_cast<const char*>(data + at), std::min(n, size - at));
    at += s.size();
    return s;
  };
  for (int records = 0; at + 2 <= size && records < 64; ++records) {
    const int type = data[at++] % 3;
    const uint8_t keyLength = data[at++];
    const std::string key = keyLength & 0x80 ? kKeys[(keyLength & 0x7f) % std::size(kKeys)] : take(keyLength);
    const std::string value = at < size ? take(data[at++]) : std::string();
    WriteAndCheck(type, key, value);
  }
  ReadEverything(game.config);
  return 0;
}
