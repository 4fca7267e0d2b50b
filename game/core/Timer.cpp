/*
 * Runs count-down timers from a hook after each frame's update. The hook calls Sweep, which calls
 * Update on each listed timer, and Update fires the callbacks and asks the manager to remove a
 * finished timer. Callbacks may add or remove timers in mid-sweep, so removal then only empties
 * the list entry, and the outermost sweep closes the gaps.
 */
#include "game/core/Timer.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

namespace TimerCountDown {

Timer::Timer(float durtion, UpdateFn onUpdate, CompleteFn onComplete, bool isAutoDestroy, int isLoop)
    : OnUpdate(std::move(onUpdate)),
      OnComplete(std::move(onComplete)),
      isAutoDestroy(isAutoDestroy),
      isLoop(isLoop),
      durtion(durtion) {}

std::shared_ptr<Timer> Timer::Start(float durtion, UpdateFn onUpdate, CompleteFn onComplete,
                                    bool isAutoDestroy, int isLoop) {
  auto t =
      std::make_shared<Timer>(durtion, std::move(onUpdate), std::move(onComplete), isAutoDestroy, isLoop);
  Resgistar(t);
  return t;
}

TimerManager* Timer::Manager() { return TimerManager::GetInstance(); }

void Timer::Resgistar(const std::shared_ptr<Timer>& t) {
  if (TimerManager* m = Manager()) m->AddTimer(t);
}

void Timer::UnResgistar(const std::shared_ptr<Timer>& t) {
  if (TimerManager* m = Manager()) m->RemoveTimer(t);
}

void Timer::Tick() {
  // A copy: the callback may clear this timer's callbacks (by unregistering it).
  if (UpdateFn fn = OnUpdate) fn(static_cast<int>(currentDurtion));
}

void Timer::Update(float dt) {
  // Done for good: a timer that will not complete again leaves the manager. This also
  // stops a non-destroying timer without repeats from completing every frame.
  if (isComplete && isLoop <= 0) {
    if (TimerManager* m = Manager()) m->RemoveTimer(this);
    return;
  }
  timer += dt;
  currentDurtion += dt;
  if (timer >= 1) {
    Tick();
    timer = 0;
  }
  if (currentDurtion >= durtion) {
    Tick();
    isComplete = true;
    // Removal empties both callbacks, so a timer cancelled from its own tick still gets here but
    // has nothing to call.
    if (CompleteFn fn = OnComplete) fn();
    if (isAutoDestroy && isLoop <= 0) {
      if (TimerManager* m = Manager()) m->RemoveTimer(this);
    }
    // isLoop counts completions: 3 gives three, with the elapsed time reset after the first two,
    // while 0 and 1 both give one. A timer started with 1 is still at 1 in the test above, so it
    // leaves the list at its next Update.
    isLoop -= 1;
    if (isLoop > 0) currentDurtion = 0;
  }
}

TimerManager* TimerManager::GetInstance() {
  if (TimerManager* m = Instance.Get(); m && !m->IsDestroying()) return m;
  // Without a scene there is nowhere to put the manager, so callers must test for null.
  if (!engine::Scene::HasCurrent()) return nullptr;
  engine::GameObject* go = engine::GameObject::Create("TimerManager");
  TimerManager* m = go->AddComponent<TimerManager>();
  Instance = m;
  return m;
}

void TimerManager::Awake() {
  if (!Instance) Instance = this;
  if (engine::App* app = engine::App::Current()) {
    hookId_ = app->AddHook(engine::FramePhase::AfterUpdate, [this] {
      if (IsActiveAndEnabled()) Sweep(engine::Time::DeltaTime());
    });
  }
}

void TimerManager::OnDestroy() {
  // The hook's lambda holds `this`, so it must be gone before the component is.
  if (hookId_) {
    if (engine::App* app = engine::App::Current()) app->RemoveHook(hookId_);
    hookId_ = 0;
  }
  for (auto& t : TimerList) {
    if (t) {
      // Callers may still share the timer; emptying its callbacks releases what they captured.
      t->OnUpdate = nullptr;
      t->OnComplete = nullptr;
    }
  }
  TimerList.clear();
}

void TimerManager::AddTimer(const std::shared_ptr<Timer>& t) {
  // A timer listed twice would advance twice per frame.
  if (!t || Contains(t.get())) return;
  TimerList.push_back(t);
}

void TimerManager::RemoveTimer(Timer* t) {
  if (!t) return;
  auto it = std::find_if(TimerList.begin(), TimerList.end(), [t](auto& e) { return e.get() == t; });
  if (it == TimerList.end()) return;
  t->OnUpdate = nullptr;
  t->OnComplete = nullptr;
  if (sweeping_) {
    // Erasing here would shift later entries under Sweep's index and skip one.
    it->reset();
  } else {
    TimerList.erase(it);
  }
}

void TimerManager::ClearAllTimer() {
  for (auto& t : TimerList) {
    if (!t) continue;
    t->OnUpdate = nullptr;
    t->OnComplete = nullptr;
    t.reset();
  }
  if (!sweeping_) TimerList.clear();
}

bool TimerManager::Contains(const Timer* t) const {
  return std::any_of(TimerList.begin(), TimerList.end(), [t](auto& e) { return e.get() == t; });
}

size_t TimerManager::Count() const {
  return static_cast<size_t>(
      std::count_if(TimerList.begin(), TimerList.end(), [](auto& e) { return e != nullptr; }));
}

void TimerManager::Sweep(float dt) {
  ++sweeping_;
  // Uses an index and rereads size() because a callback may add timers and make the vector
  // reallocate, which would break iterators.
  for (size_t i = 0; i < TimerList.size(); ++i) {
    std::shared_ptr<Timer> t = TimerList[i];  // kept alive while it runs, even if cleared
    if (t) t->Update(dt);
  }
  // A counter, not a flag, so a nested sweep leaves the gaps for the outer one.
  if (--sweeping_ == 0) std::erase(TimerList, nullptr);
}

}  // namespace TimerCountDown
