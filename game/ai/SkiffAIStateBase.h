// Base of a bot's behaviour states: the host, the state's own destination, and sensing,
// which finds the match's skiffs within the state's radius (at most once per 0.02 s of
// real time) and reports each as it enters, stays in or leaves that radius.
// The states belong to their bot, which outlives them.
#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/object/Object.h"
#include "game/ai/SkiffAIState.h"
#include "game/core/StateMachine.h"

class SkiffAI;
class SkiffBase;
struct SkiffAIConfigStruct;
class MainConfig;

class SkiffAIStateBase : public TarvoBasic::Common::StateBase<SkiffAIState> {
 public:
  static constexpr double kSenseInterval = 0.02;  // seconds of real time

  SkiffAIStateBase(SkiffAI* host, SkiffAIState id);

  SkiffAI* host = nullptr;
  glm::vec3 target{0.0f};
  float radius = 0.0f;
  // Skiffs within `radius`, each once; dropped by OnClear.
  std::optional<std::vector<engine::Ref<SkiffBase>>> comColliderSkiffList{std::in_place};
  double timer = 0.0;  // real time of the last sensing pass

  void OnClear() override;

  virtual void OnSkiffStay(SkiffBase& /*s*/) {}
  virtual void OnSkiffEnter(SkiffBase& /*s*/) {}
  virtual void OnSkiffExit(SkiffBase& /*s*/) {}
  virtual void OnSkiffEmpty() {}

  void UpdateOtherSkiff();
  void InsideOtherSkiff(SkiffBase& s);
  void OutsideOtherSkiff(SkiffBase& s);
  // Starts a chase of `s` when it is not a chasing bot and lies in the attack bearing window.
  void IsWillGotoAttack(SkiffBase& s);

  bool IsListed(const SkiffBase& s) const;
  size_t ListedCount() const { return comColliderSkiffList ? comColliderSkiffList->size() : 0; }

 protected:
  const SkiffAIConfigStruct& Cfg() const;
  const MainConfig& Main() const;
  static float TickTime();
  void GoState(SkiffAIState id);
  void SteerTo(const glm::vec3& point);
  void ClearList();
  glm::vec3 HostPosition() const;
  // Degrees from the host's forward to `point`, about the vertical; positive to its right.
  float BearingOf(const glm::vec3& point) const;
  // Is there any live food in the match?
  bool HasLiveFood() const;
};
