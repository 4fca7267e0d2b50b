// The three shop skills (attack range, attack rate, offline reward) with their level
// tables and prices; the bought level of each is kept in the stored preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One level of a shop skill; what the two values mean depends on the skill.
struct SkillProperty {
  float value = 0.0f;
  float value2 = 0.0f;
  int64_t goldValue = 0;  // price of going from this level to the next
  std::string descript;
};

enum class ShopSkillType : int32_t {
  SkillAttackRange = 0,
  SkillAttackRate = 1,
  SkillOfflineReward = 2,
};

class ShopSkillConfig {
 public:
  static constexpr const char* kAttackRangeKey = "SAttackRC";
  static constexpr const char* kAttackRateKey = "SARateC";
  static constexpr const char* kOfflineRewardKey = "SAttachRC";

  float bulletMaxSpeed = 20.0f;
  std::vector<SkillProperty> SkillAttackRanges;
  std::vector<SkillProperty> SkillAttackRates;
  int OfflineTimeMin = 0;  // minutes
  int OfflineTimeMax = 0;  // minutes
  std::vector<SkillProperty> SkillOfflineRewardRanges;
  int botIndexOfsset = 2;

  // Level indices, 0-based. Writes clamp only from above.
  int SkillAttackRangeIndex() const;
  void SetSkillAttackRangeIndex(int index) const;
  int SkillAttackRateIndex() const;
  void SetSkillAttackRateIndex(int index) const;
  int SkillOfflineRewardIndex() const;
  void SetSkillOfflineRewardIndex(int index) const;

  // 0 for a value outside the enumeration.
  int GetCurentIndex(ShopSkillType type) const;
  // The current level's entry; null for a value outside the enumeration or an empty
  // table. A stored level beyond the table reads as the last level.
  const SkillProperty* GetCurrentSkill(ShopSkillType type) const;
  // True once the last level is reached; false for a value outside the enumeration.
  bool IsMaxIndex(ShopSkillType type) const;
  // One level up, never past the last; announces nothing (the caller does).
  void UpgradeShopSkill(ShopSkillType type) const;

 private:
  const std::vector<SkillProperty>* Table(ShopSkillType type) const;
  const char* Key(ShopSkillType type) const;
};
