// Components live on a game object, which owns them. Behaviours are components
// with an enabled flag and the engine's calls. Call order (see engine/app/App.cpp):
//   Awake once when first active; OnEnable / OnDisable as enabled and activity change;
//   Start once before the first step it takes part in; FixedUpdate each fixed step;
//   Update each frame; LateUpdate after routines; OnDestroy when destroyed (if awoken).
// Overrides need not call the base versions: they are all empty.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/object/Object.h"
#include "engine/object/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Scene;
class Behaviour;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& GetGameObject() const { return *gameObject_; }
  // Kept beside the owner pointer: per-frame code reaches its transform without a trip
  // through the game object.
  Transform& GetTransform() const { return *transform_; }
  const std::string& Name() const;
  Scene& GetScene() const;

  // Shortcuts for the owner's lookups.
  template <class T>
  T* GetComponent() const;

  // This as a behaviour, or null: what a dynamic_cast gives, for a virtual call's price
  // (pooled objects switched on and off by the hundred a step ask it of every component).
  virtual Behaviour* AsBehaviour() { return nullptr; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;
};

class Behaviour : public Component {
 public:
  Behaviour* AsBehaviour() final { return this; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  // The same, read from this behaviour alone (kept current as its state and its object's change).
  bool IsLive() const { return live_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  // Routines owned by this behaviour; see engine/object/Routine.h.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls `callback` after `seconds` of game time unless this behaviour is disabled or destroyed first.
  RoutineId Invoke(float seconds, std::function<void()> callback);

  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

  // The per-step calls a behaviour takes part in: those its type overrides, as
  // GameObject::AddComponent reads them off the type, less any it skips. The scene walks
  // only the behaviours that want a call, so the many that override none cost nothing per step.
  enum LoopCall : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllLoopCalls = 7 };
  uint8_t LoopCalls() const { return loopCalls_; }
  template <class T>
  static constexpr uint8_t LoopCallsOf();

  // The contact calls this behaviour's type overrides (bit 0 enter, 1 stay, 2 exit), as
  // GameObject::AddComponent reads them off the type: the physics world calls no others.
  enum TriggerCall : uint8_t { kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4, kAllTriggerCalls = 7 };
  uint8_t TriggerCalls() const { return triggerCalls_; }
  template <class T>
  static constexpr uint8_t TriggerCallsOf();

 protected:
  // Leaves this behaviour out of loop calls its type overrides, for its whole life: for a
  // call whose only work is switched off for the run (a picture's Update in a run that draws
  // nothing). Constructors only: the scene reads the calls when the behaviour is added.
  void SkipLoopCalls(uint8_t calls) { loopCalls_ &= static_cast<uint8_t>(~calls); }

  // Called when IsLive() turns on or off and, while live, when the object's layer changes:
  // lets a type keep a list of its live instances (see engine/object/LiveList.h). It must
  // not add or remove components or objects.
  virtual void OnLiveStateChanged() {}

 private:
  // Recomputes IsLive() after a change of any of its parts.
  void RefreshLive();
  friend class GameObject;
  friend class Scene;
  friend class RoutineRunner;
  bool enabled_ = true;
  bool startedRoutine_ = false;  // stopping the routines of one that never had any is free
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered without a matching OnDisable
  bool startQueued_ = false;
  bool hostActive_ = false;            // the owner's ActiveInHierarchy, so the scene's walk need not visit it
  bool live_ = false;                  // enabled, awoken, not being destroyed and hostActive_
  int32_t sceneIndex_ = -1;            // position in the scene's behaviour list
  uint8_t loopCalls_ = kAllLoopCalls;  // until added: all but the skipped ones
  uint8_t triggerCalls_ = kAllTriggerCalls;
};

// A call counts as overridden unless naming it on T finds Behaviour's own: an override by
// T itself or by any base between, final or not; one T cannot name (private or overloaded)
// counts too.
template <class T>
constexpr uint8_t Behaviour::LoopCallsOf() {
  using Plain = void (Behaviour::*)();
  uint8_t calls = kAllLoopCalls;
  if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; })
    calls &= ~kFixedUpdate;
  if constexpr (requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) calls &= ~kUpdate;
  if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) calls &= ~kLateUpdate;
  return calls;
}

// The same for the contact calls.
template <class T>
constexpr uint8_t Behaviour::TriggerCallsOf() {
  using Plain = void (Behaviour::*)(Collider&);
  uint8_t calls = kAllTriggerCalls;
  if constexpr (requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), Plain>; })
    calls &= ~kTriggerEnter;
  if constexpr (requires { requires std::is_same_v<decltype(&T::OnTriggerStay), Plain>; })
    calls &= ~kTriggerStay;
  if constexpr (requires { requires std::is_same_v<decltype(&T::OnTriggerExit), Plain>; })
    calls &= ~kTriggerExit;
  return calls;
}

}  // namespace engine
