// Routines: work that resumes across frames, written as C++ coroutines.
//
//   engine::Routine Blink(Light* l) { for (;;) { l->Toggle(); co_await engine::Seconds{0.5f}; } }
//   behaviour->StartRoutine(Blink(light));
//
// A routine runs at once up to its first co_await, then the scene resumes it: NextFrame
// on a later frame, Seconds after that much game time, RealSeconds after real time,
// EndOfFrame at this frame's end, Until when the predicate holds, or another Routine when
// that one ends. A routine belongs to a behaviour and is cancelled (its frame destroyed)
// when the behaviour is disabled or destroyed, or its object deactivated.
// Coroutine lambdas must not capture: captures die with the lambda object. Pass values as
// parameters instead; parameters are copied into the routine's frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

class Behaviour;

struct NextFrame {};
struct Seconds {
  float seconds;
};
struct RealSeconds {
  float seconds;
};
struct EndOfFrame {};
struct Until {
  std::function<bool()> predicate;
};

class Routine {
 public:
  enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t frame = 0;
    std::function<bool()> predicate;
    Handle child;
  };

  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(RealSeconds s);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(Until u);
    std::suspend_always await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Identifies a started routine so that its owner can stop it.
using RoutineId = uint64_t;

// Keeps the scene's routines and resumes them at the loop's two routine points.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineId Start(Behaviour& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Behaviour& owner);
  void StopEverything();

  // After Update: resumes routines waiting for a later frame, time or a predicate.
  void RunFramePhase();
  // At the end of the frame: resumes routines waiting for it.
  void RunEndOfFramePhase();

  size_t Count() const;

 private:
  struct Entry {
    RoutineId id;
    Ref<Behaviour> owner;
    // The owner's address, compared without resolving the reference: an owner's routines
    // are all cancelled when it is destroyed, so a reused address never matches a live entry.
    const Behaviour* ownerKey = nullptr;
    Routine::Handle handle;
    bool cancelled = false;
    bool running = false;
  };
  enum class Phase { Frame, EndOfFrame };
  void RunPhase(Phase phase);
  // Resumes `h` (or the child it waits on) when ready; true when `h` has finished.
  bool Step(Routine::Handle h, Phase phase);
  void Collect();

  std::vector<std::unique_ptr<Entry>> entries_;
  RoutineId nextId_ = 1;
};

// A routine that waits `seconds` of game time and then calls `callback`.
Routine DelayedCall(float seconds, std::function<void()> callback);

}  // namespace engine
