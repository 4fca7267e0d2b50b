// One configuration file (SKIFFS_FUZZ_CONFIG names it) through the loader and, once it
// passes, through the arithmetic the game does on its values: a file the loader accepts
// must be one the game can use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "content/ConfigData.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "fuzz/FuzzSupport.h"
#include "game/config/OfflineEarnings.h"

namespace {

// Samples eleven times an eighth of the span apart, from one step before the start to one past the
// end: a curve from 0 to 4 is read at -0.5, 0, 0.5 and so on up to 4.5. With equal start and end
// times, all eleven fall on the same time.
void Sweep(const engine::AnimationCurve& curve) {
  for (int i = -1; i <= 9; ++i)
    (void)curve.Evaluate(curve.StartTime() +
                         (curve.EndTime() - curve.StartTime()) * static_cast<float>(i) / 8.0f);
}

void Use(content::ConfigData& d, const std::string& file) {
  if (file == content::kSkiffConfigFile) {
    for (const auto* c : {&d.skiff.FoodCurve, &d.skiff.FoodOnEatCurve, &d.skiff.FoodOnGroundScaleCurve,
                          &d.skiff.FoodOnEatScaleCurve})
      Sweep(*c);
    (void)d.skiff.GetSkinPath();
    (void)d.skiff.GetSkiffSkinLengh();
  } else if (file == content::kMainConfigFile) {
    Sweep(d.main.CameraMove);
  } else if (file == content::kShopSkillConfigFile) {
    // Every level for no time, the least, the most and a year away.
    const int64_t now = OfflineEarnings::CivilTicks(2030, 6, 1);
    for (size_t level = 0; level < d.shopSkill.SkillOfflineRewardRanges.size(); ++level) {
      d.shopSkill.SetSkillOfflineRewardIndex(static_cast<int>(level));
      for (int64_t minutes : {int64_t{0}, int64_t{d.shopSkill.OfflineTimeMin},
                              int64_t{d.shopSkill.OfflineTimeMax}, int64_t{525600}}) {
        // The saved time is written before the object is built, and its clock is pinned to the
        // same now, so the time away is exactly the chosen minutes.
        engine::Prefs::SetString(OfflineEarnings::kOfflineTimeKey,
                                 std::to_string(now - minutes * OfflineEarnings::kTicksPerMinute));
        (void)OfflineEarnings(&d.shopSkill, [now] { return now; }).GetOfflineReward();
      }
    }
  } else if (file == content::kUserConfigFile) {
    // The bounds are fixed, whatever the file's tables hold.
    for (int rank = 0; rank < 10; ++rank)
      for (int kills = 0; kills < 10; ++kills) (void)d.user.GetRankGold(rank, kills);
    // Runs one past the last index: three entries give levels 0 to 3, and an empty table still
    // gets level 0.
    for (size_t level = 0; level <= d.user.EXLevelInfos.size(); ++level) {
      d.user.SetEXLevel(static_cast<int>(level));
      (void)d.user.GetNextLevelEX();
    }
  } else if (file == content::kMapConfigFile) {
    (void)d.map.GetCurrentMapStruct();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static const bool store = [] {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    return true;
  }();
  (void)store;
  // The store outlives each call, so an offline time saved by an earlier input is cleared to keep
  // each run dependent on its own bytes.
  engine::Prefs::DeleteAll();
  content::ConfigData d;
  // An empty result means the file was accepted.
  if (content::LoadConfigText(SKIFFS_FUZZ_CONFIG, fuzz::Text(data, size), d).empty())
    Use(d, SKIFFS_FUZZ_CONFIG);
  return 0;
}
