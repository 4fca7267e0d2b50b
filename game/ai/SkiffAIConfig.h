// The bot table: difficulty entries (thresholds and attack skills of a bot) and, per
// player level, which entry each of a match's nine bots uses.
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "game/config/ShopSkillConfig.h"

struct SkiffAIConfigStruct {
  std::string LeveKey;
  float CanGotoAttackTime = 0.0f;
  float GotoAttackDelayTime = 0.0f;
  float ForeachAttackRadius = 0.0f;
  glm::vec2 ForeachAttackAngle{0.0f, 0.0f};  // bearing window (min, max), degrees
  glm::vec2 RunAwayAngle{0.0f, 0.0f};
  float RunAwayDelayTimer = 0.0f;
  float MaxAttackTimer = 0.0f;
  float AttackChildCounts = 0.0f;
  float ForeachFoodRadius = 0.0f;
  int EatFoodChildCount = 0;
  float RunRadius = 0.0f;
  SkillProperty FireSkill;   // bullet start speed, acceleration
  SkillProperty RangeSkill;  // attack zone width, length
};

struct AiLevelIndexStruct {
  static constexpr int kBotsPerMatch = 9;
  std::vector<int> AiLevelIndex = std::vector<int>(kBotsPerMatch, 0);
};

class SkiffAIConfig {
 public:
  std::vector<SkiffAIConfigStruct> SkiffAIConfigStructs;
  std::vector<AiLevelIndexStruct> AiLevelIndexStructs;
};
