/*
 * Gives the bot states their shared sensing and steering. A state's update calls UpdateOtherSkiff,
 * which measures the match's skiffs against radius and hands each to InsideOtherSkiff or
 * OutsideOtherSkiff. Those two keep the contact list and call the OnSkiff hooks that concrete
 * states override. A hook may switch state or end in OnClear, which drops both host and list, so
 * code running after a hook tests them again.
 */
#include "game/ai/SkiffAIStateBase.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/ai/SkiffAI.h"
#include "game/config/MainConfig.h"
#include "game/match/BotTurn.h"
#include "game/match/FactoryMgr.h"

SkiffAIStateBase::SkiffAIStateBase(SkiffAI* h, SkiffAIState id) : StateBase(id), host(h) {}

void SkiffAIStateBase::OnClear() {
  if (comColliderSkiffList) comColliderSkiffList->clear();
  // Removing the list itself, not just its entries, is what stops sensing: the sensing methods
  // return at once when it has no value.
  comColliderSkiffList.reset();
  host = nullptr;
}

const SkiffAIConfigStruct& SkiffAIStateBase::Cfg() const { return host->AICfg; }

const MainConfig& SkiffAIStateBase::Main() const {
  // Without a host or a match config, callers still get a valid reference, to one shared default
  // object.
  static const MainConfig fallback;
  const MainConfig* main = host ? host->Hooks().mainCfg : nullptr;
  return main ? *main : fallback;
}

float SkiffAIStateBase::TickTime() { return engine::Time::FixedDeltaTime(); }

void SkiffAIStateBase::GoState(SkiffAIState id) {
  if (Machine) Machine->GoState(id);
}

void SkiffAIStateBase::SteerTo(const glm::vec3& point) {
  if (host && host->botTurn()) host->botTurn()->GotoTarget(point);
}

void SkiffAIStateBase::ClearList() {
  if (comColliderSkiffList) comColliderSkiffList->clear();
}

glm::vec3 SkiffAIStateBase::HostPosition() const { return host->GetTransform().Position(); }

float SkiffAIStateBase::BearingOf(const glm::vec3& point) const {
  const engine::Transform& t = host->GetTransform();
  glm::vec3 forward = t.Forward();
  glm::vec3 to = point - t.Position();
  // Height is removed from both vectors, so the bearing is measured on the ground plane only.
  forward.y = 0.0f;
  to.y = 0.0f;
  // A zero vector has no direction. A point directly above the host therefore gives 0, the same as
  // straight ahead.
  if (glm::dot(to, to) == 0.0f || glm::dot(forward, forward) == 0.0f) return 0.0f;
  return engine::math::SignedAngle(forward, to, glm::vec3(0.0f, 1.0f, 0.0f));
}

bool SkiffAIStateBase::HasLiveFood() const {
  FactoryMgr* f = host ? host->Factory() : nullptr;
  if (!f) return false;
  // The list can hold empty references, so its size alone does not prove there is food.
  return std::any_of(f->FoodFactory.ActiveList.begin(), f->FoodFactory.ActiveList.end(),
                     [](const engine::Ref<FoodBase>& food) { return static_cast<bool>(food); });
}

bool SkiffAIStateBase::IsListed(const SkiffBase& s) const {
  if (!comColliderSkiffList) return false;
  return std::any_of(comColliderSkiffList->begin(), comColliderSkiffList->end(),
                     [&](const engine::Ref<SkiffBase>& r) { return r.Get() == &s; });
}

void SkiffAIStateBase::UpdateOtherSkiff() {
  if (!comColliderSkiffList || !host) return;
  double now = engine::Time::RealtimeSinceStartup();
  // A hair of slack: a clock that advances in steps of exactly the interval still senses every step.
  if (now - timer < kSenseInterval - 1e-6) return;
  FactoryMgr* f = host ? host->Factory() : nullptr;
  if (f) {
    // Walking by index and rereading the size keeps the loop valid if a hook changes the pool
    // list.
    for (size_t i = 0; i < f->skiffPoolList.size(); ++i) {
      SkiffBase* s = f->skiffPoolList[i].Get();
      // host is tested again for each skiff because the hook of the previous one may have cleared
      // this state.
      if (!s || s == host || !host) continue;
      float d = glm::distance(s->GetTransform().Position(), HostPosition());
      // The edge counts as outside: with radius 10, a skiff at exactly 10 has left.
      if (d >= radius) {
        OutsideOtherSkiff(*s);
      } else {
        InsideOtherSkiff(*s);
      }
    }
  }
  timer = now;
}

void SkiffAIStateBase::InsideOtherSkiff(SkiffBase& s) {
  if (!comColliderSkiffList) return;
  if (!IsListed(s)) {
    comColliderSkiffList->push_back(engine::Ref<SkiffBase>(&s));
    // A newly seen skiff gets enter and then stay in the same pass.
    OnSkiffEnter(s);
  }
  OnSkiffStay(s);
}

void SkiffAIStateBase::OutsideOtherSkiff(SkiffBase& s) {
  if (!comColliderSkiffList) return;
  auto& list = *comColliderSkiffList;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const engine::Ref<SkiffBase>& r) { return r.Get() == &s; });
  if (it != list.end()) {
    list.erase(it);
    OnSkiffExit(s);
  }
  // Called for each outside skiff while the list is empty, not only when the last one leaves:
  // three skiffs out of range mean three calls per pass.
  if (list.empty()) OnSkiffEmpty();
}

void SkiffAIStateBase::IsWillGotoAttack(SkiffBase& s) {
  if (!host) return;
  if (!s.IsPlayer) {
    if (auto* bot = dynamic_cast<SkiffAI*>(&s); bot && bot->AIState() == SkiffAIState::Attack) return;
  }
  float bearing = BearingOf(s.GetTransform().Position());
  const glm::vec2& window = Cfg().ForeachAttackAngle;
  // Both ends belong to the window: (-30, 30) accepts 30 and rejects 31.
  if (bearing >= window.x && bearing <= window.y) {
    // Set before the switch, because the attack state reads TargetTrans on entering.
    host->TargetTrans = engine::Ref<engine::GameObject>(&s.GetGameObject());
    GoState(SkiffAIState::Attack);
  }
}
