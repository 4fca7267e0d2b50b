// Gold for time spent away: the quit moment is stored as a tick count (100 ns units
// since 0001-01-01 00:00, local wall-clock time) and compared with now at the next run.
#pragma once

#include <cstdint>
#include <functional>

class ShopSkillConfig;

class OfflineEarnings {
 public:
  static constexpr const char* kOfflineTimeKey = "OfflineTime";
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;

  using Clock = std::function<int64_t()>;

  // `shop` supplies the limits and the offline-reward level; `now` the current tick count
  // (the local wall clock when empty).
  explicit OfflineEarnings(const ShopSkillConfig* shop = nullptr, Clock now = {});

  // Current local time as a tick count.
  static int64_t LocalNowTicks();
  // Tick count of a local calendar date and time (proleptic Gregorian).
  static int64_t CivilTicks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  void SetOfflineTime() const;
  // The stored tick count; now when none is stored (or it is unreadable).
  int64_t GetOfflineTime() const;
  // Gold for the whole minutes away; changes nothing.
  int GetOfflineReward() const;

 private:
  int64_t Now() const;

  const ShopSkillConfig* shop_;
  Clock now_;
};
