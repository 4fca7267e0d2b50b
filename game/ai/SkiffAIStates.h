// The four behaviour states of a bot. Each tick they choose only where the bot flies
// (its BotTurn target); shooting, eating and the formation run in the skiff itself.
// A switch inside a tick completes at once; the rest of that tick still runs in the
// state whose tick it is, so a later switch or steering choice wins.
#pragma once

#include "engine/object/GameObject.h"
#include "game/ai/SkiffAIStateBase.h"

// Wander between random arena points; go for food when the swarm is small; chase what
// passes in front once the state has lasted long enough.
class SkiffAIIdle : public SkiffAIStateBase {
 public:
  SkiffAIIdle(SkiffAI* host, SkiffAIState id) : SkiffAIStateBase(host, id) {}
  float UpdateOtherTimer = 0.0f;  // seconds since entering

  void OnEnter() override;
  void OnUpdate() override;
  void OnSkiffStay(SkiffBase& s) override;
};

// Fly at a food item, then the next one nearby; wander again when none is left in reach.
class SkiffAIFindFood : public SkiffAIStateBase {
 public:
  SkiffAIFindFood(SkiffAI* host, SkiffAIState id) : SkiffAIStateBase(host, id) {}
  float UpdateOtherTimer = 0.0f;

  void OnEnter() override;
  void OnUpdate() override;
  void OnSkiffStay(SkiffBase& s) override;

 private:
  static bool Usable(const class FoodBase& food);
};

// Chase the skiff the bot picked; give up early in the match, when the swarm is small,
// when the target dies, turns away, or after the longest chase; flee from a crowd.
class SkiffAIAttack : public SkiffAIStateBase {
 public:
  SkiffAIAttack(SkiffAI* host, SkiffAIState id) : SkiffAIStateBase(host, id) {}
  engine::Ref<engine::GameObject> targetTrans;  // kept after the chase ends (see OnEnd)
  glm::vec3 disanceVec{0.0f};
  float disanceAngle = 0.0f;
  float timer = 0.0f;               // chase seconds; hides the sensing clock of the base on purpose
  engine::Ref<SkiffAI> attackBase;  // the chased skiff when it is a bot

  void OnEnter() override;
  void OnUpdate() override;
  void OnEnd() override;
  void OnSkiffStay(SkiffBase& s) override;
  void JudeTargetRunAway();
};

// Turn tail: head for a point behind the bot, then go for food.
class SkiffAIRunAway : public SkiffAIStateBase {
 public:
  SkiffAIRunAway(SkiffAI* host, SkiffAIState id) : SkiffAIStateBase(host, id) {}

  void OnEnter() override;
  void OnUpdate() override;
};
