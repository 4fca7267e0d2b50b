// Frame-driven count-down timers on scaled game time: a per-second tick, a completion
// callback and a repeat count. Timers are shared: the manager's list keeps a registered
// timer alive, and callers keep a shared_ptr to cancel it. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/object/Component.h"

namespace TimerCountDown {

class TimerManager;

class Timer {
 public:
  using UpdateFn = std::function<void(int)>;
  using CompleteFn = std::function<void()>;

  Timer(float durtion, UpdateFn onUpdate, CompleteFn onComplete, bool isAutoDestroy, int isLoop);

  // Makes a timer and registers it.
  static std::shared_ptr<Timer> Start(float durtion, UpdateFn onUpdate, CompleteFn onComplete,
                                      bool isAutoDestroy = true, int isLoop = 0);
  static void Resgistar(const std::shared_ptr<Timer>& t);
  static void UnResgistar(const std::shared_ptr<Timer>& t);

  // One frame's advance; called by the manager.
  void Update(float dt);

  UpdateFn OnUpdate;
  CompleteFn OnComplete;
  bool isAutoDestroy;
  bool isComplete = false;
  int isLoop;
  float timer = 0;
  float durtion;
  float currentDurtion = 0;

 private:
  static TimerManager* Manager();
  void Tick();
};

// Advances every registered timer once per frame, after the frame's routines. Made on
// first use on its own scene object "TimerManager".
class TimerManager : public engine::Behaviour {
 public:
  static TimerManager* GetInstance();
  static inline engine::Ref<TimerManager> Instance;

  void AddTimer(const std::shared_ptr<Timer>& t);
  void RemoveTimer(const std::shared_ptr<Timer>& t) { RemoveTimer(t.get()); }
  void RemoveTimer(Timer* t);
  void ClearAllTimer();
  bool Contains(const Timer* t) const;
  size_t Count() const;

  // The sweep: each listed timer advances once, in list order. A timer added during the
  // sweep is advanced in the same sweep; one removed during it leaves a gap that is closed
  // afterwards, so no other timer is skipped.
  void Sweep(float dt);

  void Awake() override;
  void OnDestroy() override;

  std::vector<std::shared_ptr<Timer>> TimerList;

 private:
  int hookId_ = 0;
  int sweeping_ = 0;
};

}  // namespace TimerCountDown
