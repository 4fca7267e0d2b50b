/*
 * Turns changes of a behaviour's enabled flag into OnEnable and OnDisable calls and ties its
 * routines to that state. Names and the scene are looked up through the owning game object,
 * routines through the scene's runner.
 */
#include "engine/object/Component.h"

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::Name() const { return gameObject_->Name(); }
Scene& Component::GetScene() const { return gameObject_->GetScene(); }

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && awoken_ && !IsDestroying() && GetGameObject().ActiveInHierarchy();
}

void Behaviour::RefreshLive() {
  const bool live = enabled_ && awoken_ && !destroying_ && hostActive_;
  // OnLiveStateChanged fires only on a real change, not on each recomputation.
  if (live == live_) return;
  live_ = live;
  OnLiveStateChanged();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshLive();
  GameObject& go = GetGameObject();
  // The new flag is kept, but no callback is delivered from here.
  if (!go.ActiveInHierarchy() || !awoken_ || go.GetScene().Constructing()) return;
  // enableCalled_ pairs the calls: no second OnEnable without an OnDisable between.
  if (enabled && !enableCalled_) {
    enableCalled_ = true;
    OnEnable();
    go.GetScene().QueueStart(this);
  } else if (!enabled && enableCalled_) {
    // Cleared before OnDisable runs, so a nested SetEnabled sees the current state.
    enableCalled_ = false;
    go.GetScene().Routines().StopAll(*this);
    OnDisable();
  }
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  if (!IsActiveAndEnabled()) return 0;  // an inactive behaviour cannot own running work
  return GetScene().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { GetScene().Routines().Stop(id); }

void Behaviour::StopAllRoutines() { GetScene().Routines().StopAll(*this); }

RoutineId Behaviour::Invoke(float seconds, std::function<void()> callback) {
  return StartRoutine(DelayedCall(seconds, std::move(callback)));
}

}  // namespace engine
