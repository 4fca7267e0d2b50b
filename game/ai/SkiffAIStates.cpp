/*
 * Decides where a bot flies by wandering, seeking food, chasing or fleeing. Entering a state sets
 * its first goal, and each update may sense, switch state and steer. The object being pursued
 * travels between states in the host's TargetTrans: the food search and the base's attack check
 * write it, and the attack state copies it and empties it at the end. GoState returns to its
 * caller, so the order of the tests in an update decides which switch wins.
 */
#include "game/ai/SkiffAIStates.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "game/ai/SkiffAI.h"
#include "game/core/MonoToolEx.h"
#include "game/match/FactoryMgr.h"
#include "game/match/FoodBase.h"

namespace {

constexpr float kArrivalDistance = 0.5f;

// The arena is centred on the world origin, and a point exactly on the rim counts as outside.
bool OutsideArena(const glm::vec3& p, float arenaRadius) { return glm::length(p) >= arenaRadius; }

}  // namespace

// ---- Idle ----

void SkiffAIIdle::OnEnter() {
  radius = Cfg().ForeachAttackRadius;
  ClearList();
  // Restarting the clock means GotoAttackDelayTime has to pass again after each entry before a
  // chase can start.
  UpdateOtherTimer = 0.0f;
  target = MonoToolEx::RandomXZ(Main().currentRadius);
  SteerTo(target);
}

void SkiffAIIdle::OnUpdate() {
  if (!host) return;
  UpdateOtherTimer += TickTime();
  UpdateOtherSkiff();
  if (!host) return;
  // The limit is inclusive: with EatFoodChildCount 5, a bot with 5 escorts goes for food and one
  // with 6 does not.
  if (HasLiveFood() && host->childAirPlaneCount() <= Cfg().EatFoodChildCount) GoState(SkiffAIState::EatFood);
  // The radius is read afresh each tick, so a point at 45 chosen under radius 50 is replaced once
  // the radius is 40.
  if (OutsideArena(target, Main().currentRadius)) target = MonoToolEx::RandomXZ(Main().currentRadius);
  if (glm::distance(HostPosition(), target) <= kArrivalDistance)
    target = MonoToolEx::RandomXZ(Main().currentRadius);
  SteerTo(target);
}

void SkiffAIIdle::OnSkiffStay(SkiffBase& s) {
  if (UpdateOtherTimer >= Cfg().GotoAttackDelayTime) IsWillGotoAttack(s);
}

// ---- EatFood ----

bool SkiffAIFindFood::Usable(const FoodBase& food) {
  return food.foodStatus != FoodBase::FoodStatus::OnGrounding &&
         food.foodStatus != FoodBase::FoodStatus::OnEating;
}

void SkiffAIFindFood::OnEnter() {
  radius = Cfg().ForeachAttackRadius;
  ClearList();
  UpdateOtherTimer = 0.0f;
  FactoryMgr* f = host ? host->Factory() : nullptr;
  if (!f || !HasLiveFood()) {
    GoState(SkiffAIState::Idle);
    return;
  }
  // Uniform over the live items; empty entries of the list are not food.
  std::vector<FoodBase*> live;
  for (auto& ref : f->FoodFactory.ActiveList) {
    if (FoodBase* food = ref.Get()) live.push_back(food);
  }
  // HasLiveFood returned true above, so live has at least one entry and the index range is not
  // empty.
  FoodBase* pick = live[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(live.size())))];
  // An unusable pick leaves TargetTrans as it was; if that is empty, OnUpdate looks for food
  // nearby.
  if (Usable(*pick)) host->TargetTrans = engine::Ref<engine::GameObject>(&pick->GetGameObject());
}

void SkiffAIFindFood::OnUpdate() {
  if (!host) return;
  UpdateOtherTimer += TickTime();
  UpdateOtherSkiff();
  if (!host) return;
  FactoryMgr* f = host ? host->Factory() : nullptr;
  if (!f || !HasLiveFood()) {
    GoState(SkiffAIState::Idle);
    return;
  }
  if (engine::GameObject* t = host->TargetTrans.Get()) {
    SteerTo(t->GetTransform().Position());
    // Letting go of inactive food here allows the search below to find a replacement in the same
    // tick.
    if (!t->ActiveSelf()) host->TargetTrans.Reset();
  }
  if (!host->TargetTrans) {
    glm::vec3 here = HostPosition();
    for (auto& ref : f->FoodFactory.ActiveList) {
      FoodBase* food = ref.Get();
      if (!food || !Usable(*food)) continue;
      // Takes the first usable item in list order, not the nearest: with a reach of 10, an item at
      // 8 listed before one at 3 is chosen.
      if (glm::distance(food->GetTransform().Position(), here) <= Cfg().ForeachFoodRadius) {
        host->TargetTrans = engine::Ref<engine::GameObject>(&food->GetGameObject());
        break;
      }
    }
  }
  engine::GameObject* t = host->TargetTrans.Get();
  if (!t || !t->ActiveSelf()) GoState(SkiffAIState::Idle);
}

void SkiffAIFindFood::OnSkiffStay(SkiffBase& s) {
  if (UpdateOtherTimer >= Cfg().GotoAttackDelayTime) IsWillGotoAttack(s);
}

// ---- Attack ----

void SkiffAIAttack::OnEnter() {
  // Sensing here serves to notice a crowd, so it uses RunRadius instead of the radius for finding
  // targets.
  radius = Cfg().RunRadius;
  disanceVec = glm::vec3(0.0f);
  disanceAngle = 0.0f;
  timer = 0.0f;
  if (engine::GameObject* t = host->TargetTrans.Get()) {
    targetTrans = host->TargetTrans;
    attackBase = engine::Ref<SkiffAI>(t->GetComponent<SkiffAI>());
    SteerTo(t->GetTransform().Position());
  }
}

void SkiffAIAttack::OnUpdate() {
  if (!host) return;
  UpdateOtherSkiff();
  if (!host) return;
  // The match clock has to be past CanGotoAttackTime: with 20, a clock at exactly 20 still ends
  // the chase.
  if (Cfg().CanGotoAttackTime >= static_cast<float>(Main().currentTime)) GoState(SkiffAIState::Idle);
  if (static_cast<float>(host->childAirPlaneCount()) <= Cfg().AttackChildCounts) GoState(SkiffAIState::Idle);
  engine::GameObject* chased = targetTrans.Get();
  if (!chased) return;
  timer += TickTime();
  if (!chased->ActiveSelf()) GoState(SkiffAIState::Idle);
  // The target's bearing is ignored until this delay has passed, so a chase is not dropped right
  // at its start.
  if (timer >= Cfg().RunAwayDelayTimer) JudeTargetRunAway();
  SteerTo(chased->GetTransform().Position());
  // Tested last, so at the time limit Idle wins over a switch to EatFood made earlier in this
  // tick.
  if (timer >= Cfg().MaxAttackTimer) GoState(SkiffAIState::Idle);
}

void SkiffAIAttack::JudeTargetRunAway() {
  engine::GameObject* chased = targetTrans.Get();
  if (!chased) return;
  glm::vec3 p = chased->GetTransform().Position();
  disanceVec = p - HostPosition();
  disanceAngle = BearingOf(p);
  if (disanceAngle < Cfg().RunAwayAngle.x || disanceAngle > Cfg().RunAwayAngle.y)
    GoState(SkiffAIState::EatFood);
}

void SkiffAIAttack::OnSkiffStay(SkiffBase& /*s*/) {
  // The chased skiff counts too when it is in range, so one more skiff beside it is enough to
  // flee.
  if (ListedCount() >= 2) GoState(SkiffAIState::RunAway);
}

void SkiffAIAttack::OnEnd() {
  // Emptied so that the food state cannot go on following the chased skiff. targetTrans stays,
  // because the rest of an update that has already switched still reads it.
  if (host) host->TargetTrans.Reset();
  attackBase.Reset();
}

// ---- RunAway ----

void SkiffAIRunAway::OnEnter() {
  const engine::Transform& t = host->GetTransform();
  float d = glm::length(t.Position());
  // With radius 50 and the bot 20 from the centre, the point lies 30 behind it, which cannot be
  // beyond the rim.
  target = t.Position() - t.Forward() * (Main().currentRadius - d);
  SteerTo(target);
}

void SkiffAIRunAway::OnUpdate() {
  if (!host) return;
  if (OutsideArena(target, Main().currentRadius)) target = MonoToolEx::RandomXZ(Main().currentRadius);
  SteerTo(target);
  // This state does no sensing, so within it only arrival ends the flight.
  if (glm::distance(HostPosition(), target) <= kArrivalDistance) GoState(SkiffAIState::EatFood);
}
