// Shop skill levels over the stored preferences.
#include "config/ShopSkillConfig.h"

#include <algorithm>

#include "config/StoredValues.h"
#include "engine/prefs/Prefs.h"

namespace {
int ReadLevel(const char* key) { return engine::Prefs::GetInt(key, 0); }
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

int ShopSkillConfig::GetCurentIndex(ShopSkillType type) const {
  const char* key = Key(type);
  return key ? ReadLevel(key) : 0;
}

const SkillProperty* ShopSkillConfig::GetCurrentSkill(ShopSkillType type) const {
  const auto* table = Table(type);
  if (!table || table->empty()) return nullptr;
  const int index = std::clamp(GetCurentIndex(type), 0, static_cast<int>(table->size()) - 1);
  return &(*table)[static_cast<size_t>(index)];
}

bool ShopSkillConfig::IsMaxIndex(ShopSkillType type) const {
  const auto* table = Table(type);
  return table && GetCurentIndex(type) + 1 == static_cast<int>(table->size());
}

void ShopSkillConfig::UpgradeShopSkill(ShopSkillType type) const {
  const auto* table = Table(type);
  if (table) WriteLevel(Key(type), GetCurentIndex(type) + 1, table->size());
}
