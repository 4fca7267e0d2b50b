// Shop skill levels over the stored preferences.
#include "game/config/ShopSkillConfig.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/prefs/Prefs.h"
#include "game/config/StoredValues.h"

namespace {
int ReadLevel(const char* key) { return engine::Prefs::GetInt(key, 0); }
// With five levels, index 7 is stored as 4. A negative index passes through unchanged, and an
// empty table turns 0 or more into -1; GetCurrentSkill copes with both.
void WriteLevel(const char* key, int index, size_t length) {
  const int count = static_cast<int>(length);
  if (index >= count) index = count - 1;
  StoredValues::WriteInt(key, index);
}
}  // namespace

int ShopSkillConfig::SkillAttackRangeIndex() const { return ReadLevel(kAttackRangeKey); }
void ShopSkillConfig::SetSkillAttackRangeIndex(int index) const {
  WriteLevel(kAttackRangeKey, index, SkillAttackRanges.size());
}
int ShopSkillConfig::SkillAttackRateIndex() const { return ReadLevel(kAttackRateKey); }
void ShopSkillConfig::SetSkillAttackRateIndex(int index) const {
  WriteLevel(kAttackRateKey, index, SkillAttackRates.size());
}
int ShopSkillConfig::SkillOfflineRewardIndex() const { return ReadLevel(kOfflineRewardKey); }
void ShopSkillConfig::SetSkillOfflineRewardIndex(int index) const {
  WriteLevel(kOfflineRewardKey, index, SkillOfflineRewardRanges.size());
}

// A number cast to the enumeration may match no case and ends at the null below, so callers check
// the result.
const std::vector<SkillProperty>* ShopSkillConfig::Table(ShopSkillType type) const {
  switch (type) {
    case ShopSkillType::SkillAttackRange:
      return &SkillAttackRanges;
    case ShopSkillType::SkillAttackRate:
      return &SkillAttackRates;
    case ShopSkillType::SkillOfflineReward:
      return &SkillOfflineRewardRanges;
  }
  return nullptr;
}

// Must cover the same types as Table: UpgradeShopSkill checks only the table before it uses the
// key.
const char* ShopSkillConfig::Key(ShopSkillType type) const {
  switch (type) {
    case ShopSkillType::SkillAttackRange:
      return kAttackRangeKey;
    case ShopSkillType::SkillAttackRate:
      return kAttackRateKey;
    case ShopSkillType::SkillOfflineReward:
      return kOfflineRewardKey;
  }
  return nullptr;
}

// The level as stored, not fitted to the table; GetCurrentSkill does that.
int ShopSkillConfig::GetCurentIndex(ShopSkillType type) const {
  const char* key = Key(type);
  return key ? ReadLevel(key) : 0;
}

const SkillProperty* ShopSkillConfig::GetCurrentSkill(ShopSkillType type) const {
  const auto* table = Table(type);
  // The empty check must come before the clamp, whose upper bound would otherwise be -1, below its
  // lower one.
  if (!table || table->empty()) return nullptr;
  const int index = std::clamp(GetCurentIndex(type), 0, static_cast<int>(table->size()) - 1);
  // Points into the config's own table, so it holds only until that table is changed.
  return &(*table)[static_cast<size_t>(index)];
}

// A stored level can be anything a damaged store holds, the int maximum included: one
// level up is worked out so that it cannot overflow.
bool ShopSkillConfig::IsMaxIndex(ShopSkillType type) const {
  const auto* table = Table(type);
  return table && int64_t{GetCurentIndex(type)} + 1 == static_cast<int64_t>(table->size());
}

void ShopSkillConfig::UpgradeShopSkill(ShopSkillType type) const {
  const auto* table = Table(type);
  if (!table) return;
  const int index = GetCurentIndex(type);
  // WriteLevel does the upper clamp: with five levels, 4 + 1 = 5 is stored as 4 again. No gold is
  // taken here.
  WriteLevel(Key(type), index == std::numeric_limits<int>::max() ? index : index + 1, table->size());
}
