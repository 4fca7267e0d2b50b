// Offline earnings over the stored quit time.
#include "game/config/OfflineEarnings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <string>

#include "engine/core/Saturating.h"
#include "engine/prefs/Prefs.h"
#include "game/config/ConfigLog.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/StoredValues.h"

namespace {
// Days from 0001-01-01 to the given date (Howard Hinnant's days-from-civil, shifted).
int64_t DaysFromYearOne(int64_t y, int64_t m, int64_t d) {
  // Years start on 1 March here, so January and February belong to the year before and a leap day
  // falls last.
  y -= m <= 2 ? 1 : 0;
  // An era is 400 years, 146097 days. Taking 399 off a negative year makes the division round down
  // instead of towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March. 0001-01-01 becomes year 0, month 10: (1530 + 2) / 5 + 1
  // - 1 = 306, which the final subtraction turns into day 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFrom0000_03_01 = era * 146097 + doe;
  // 0001-01-01 lies 306 days after 0000-03-01.
  return daysFrom0000_03_01 - 306;
}
}  // namespace

OfflineEarnings::OfflineEarnings(const ShopSkillConfig* shop, Clock now)
    : shop_(shop), now_(std::move(now)) {}

int64_t OfflineEarnings::CivilTicks(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = DaysFromYearOne(year, month, day);
  return ((days * 24 + hour) * 60 + minute) * kTicksPerMinute + second * kTicksPerSecond;
}

int64_t OfflineEarnings::LocalNowTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(time_point_cast<seconds>(now));
  std::tm local{};
  localtime_r(&secs, &local);
  // The part of the second in 100 ns units: 1.25 s after the epoch is 12,500,000 units, leaving
  // 2,500,000.
  const int64_t subSecondTicks =
      duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 % kTicksPerSecond;
  return CivilTicks(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec) +
         (subSecondTicks < 0 ? subSecondTicks + kTicksPerSecond : subSecondTicks);
}

int64_t OfflineEarnings::Now() const { return now_ ? now_() : LocalNowTicks(); }

void OfflineEarnings::SetOfflineTime() const { StoredValues::WriteDecimal(kOfflineTimeKey, Now()); }

int64_t OfflineEarnings::GetOfflineTime() const {
  if (!engine::Prefs::HasKey(kOfflineTimeKey)) return Now();
  const std::string text = engine::Prefs::GetString(kOfflineTimeKey, "");
  int64_t ticks = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // from_chars stops at the first character that is no digit, so the end is checked too; "123x"
  // counts as unreadable.
  if (ec != std::errc() || end != text.data() + text.size()) {
    ConfigLog::Error("OfflineEarnings: stored time \"" + text + "\" is not a tick count; counted as now");
    return Now();
  }
  return ticks;
}

int OfflineEarnings::GetOfflineReward() const {
  if (!shop_) return 0;
  // Saturating, because a damaged store can hold any tick count. The division drops the started
  // minute.
  const int64_t minutes = engine::SaturatingSub(Now(), GetOfflineTime()) / kTicksPerMinute;
  // A clock set back gives negative minutes and pays nothing, whatever OfflineTimeMin holds.
  if (minutes < 0 || minutes < shop_->OfflineTimeMin) return 0;
  const SkillProperty* level = shop_->GetCurrentSkill(ShopSkillType::SkillOfflineReward);
  if (!level) return 0;
  const int64_t counted = std::min<int64_t>(minutes, shop_->OfflineTimeMax);
  // Pays per full five minutes, with the level's value cut to a whole number: 47 minutes under a
  // maximum of 30, at value 10, give 30 / 5 * 10 = 60.
  return engine::SaturatingCast<int>(engine::SaturatingMul(counted / 5, static_cast<int64_t>(level->value)));
}
