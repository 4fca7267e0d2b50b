/*
 * Suspends coroutines on a recorded wait and resumes them when it is met. Each co_await passes
 * through an await_transform overload that stores a WaitState in the promise; RoutineRunner polls
 * that state in its two phases, and Step resumes the routine once it is ready. Stopping only marks
 * an entry as cancelled, and Collect destroys the coroutine frames after the walk, so a routine
 * can stop itself or others while it runs.
 */
#include "engine/object/Routine.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/time/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitState{WaitKind::NextFrame, 0, Time::FrameCount(), {}, {}};
  return {};
}
// The end time is absolute: Seconds{0.5f} at game time 10 is due at 10.5. The frame is stored too,
// so even Seconds{0} waits for a later frame.
std::suspend_always Routine::promise_type::await_transform(Seconds s) {
  wait = WaitState{
      WaitKind::Seconds, Time::GameTime() + static_cast<double>(s.seconds), Time::FrameCount(), {}, {}};
  return {};
}
std::suspend_always Routine::promise_type::await_transform(RealSeconds s) {
  wait =
      WaitState{WaitKind::RealSeconds, Time::RealtimeSinceStartup() + s.seconds, Time::FrameCount(), {}, {}};
  return {};
}
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
  wait = WaitState{WaitKind::EndOfFrame, 0, Time::FrameCount(), {}, {}};
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Until u) {
  wait = WaitState{WaitKind::Until, 0, Time::FrameCount(), std::move(u.predicate), {}};
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine child) {
  // Takes the frame away from the parameter, whose destructor would otherwise destroy it on
  // return. From here the wait state holds the only handle, and Step or DestroyChain must free it.
  Handle h = child.Release();
  wait = WaitState{WaitKind::Child, 0, Time::FrameCount(), {}, h};
  // The child runs at once up to its own first wait, as a started routine would.
  if (h) h.resume();
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace {

void DestroyChain(Routine::Handle h) {
  while (h) {
    // The child handle lives in the parent's frame, so it is read before that frame is destroyed.
    // Destroying a parent does not free its child, because the handle is not an owner.
    Routine::Handle child =
        h.promise().wait.kind == Routine::WaitKind::Child ? h.promise().wait.child : Routine::Handle{};
    h.destroy();
    h = child;
  }
}

void ReportError(Routine::Handle h) {
  if (!h.promise().error) return;
  try {
    std::rethrow_exception(h.promise().error);
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown exception");
  }
}

}  // namespace

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineId RoutineRunner::Start(Behaviour& owner, Routine routine) {
  // Ids begin at 1, so 0 tells the caller that nothing was started.
  if (!routine.Valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = Ref<Behaviour>(&owner);
  entry->ownerKey = &owner;
  owner.startedRoutine_ = true;
  entry->handle = routine.Release();
  // The routine may start others and make entries_ grow; the entry itself is on the heap, so this
  // pointer stays valid.
  Entry* e = entry.get();
  entries_.push_back(std::move(entry));
  // Keeps Collect from destroying a frame that is still executing.
  e->running = true;
  e->handle.resume();
  e->running = false;
  if (e->handle.done()) {
    ReportError(e->handle);
    e->cancelled = true;
  }
  RoutineId id = e->id;
  // Finished or cancelled routines are collected later, outside any walk of the list.
  return id;
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& e : entries_) {
    if (e->id == id) e->cancelled = true;
  }
}

void RoutineRunner::StopAll(const Behaviour& owner) {
  // Spares owners that never started a routine the search through the list.
  if (!owner.startedRoutine_) return;
  for (auto& e : entries_) {
    if (e->ownerKey == &owner) e->cancelled = true;
  }
}

void RoutineRunner::StopEverything() {
  for (auto& e : entries_) {
    if (!e->running) DestroyChain(e->handle);
  }
  entries_.clear();
}

size_t RoutineRunner::Count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->cancelled; }));
}

// Walks down a chain of children first: when A waits on B and B on C, C is tested, and a parent
// resumes in the same call in which its child ends.
bool RoutineRunner::Step(Routine::Handle h, Phase phase) {
  Routine::WaitState& w = h.promise().wait;
  bool ready = false;
  const int64_t frame = Time::FrameCount();
  switch (w.kind) {
    case Routine::WaitKind::None:
      ready = true;
      break;
    case Routine::WaitKind::NextFrame:
      ready = phase == Phase::Frame && frame > w.frame;
      break;
    case Routine::WaitKind::Seconds:
      ready = phase == Phase::Frame && frame > w.frame && Time::GameTime() >= w.until;
      break;
    case Routine::WaitKind::RealSeconds:
      ready = phase == Phase::Frame && frame > w.frame && Time::RealtimeSinceStartup() >= w.until;
      break;
    case Routine::WaitKind::EndOfFrame:
      // No frame test here: a wait begun in this frame's Frame phase is met at the end of the same
      // frame.
      ready = phase == Phase::EndOfFrame;
      break;
    case Routine::WaitKind::Until:
      ready = phase == Phase::Frame && frame > w.frame && (!w.predicate || w.predicate());
      break;
    case Routine::WaitKind::Child:
      // done() covers a child that ended in its first run, before it was ever stepped.
      if (!w.child || w.child.done() || Step(w.child, phase)) {
        if (w.child) {
          ReportError(w.child);
          w.child.destroy();
        }
        w.child = {};
        ready = true;
      }
      break;
  }
  if (!ready) return false;
  // Cleared before resuming, because the routine writes its next wait during resume and a later
  // reset would erase it.
  w = Routine::WaitState{};
  h.resume();
  if (h.done()) {
    ReportError(h);
    return true;
  }
  return false;
}

void RoutineRunner::RunPhase(Phase phase) {
  // Routines started while walking are already past their first wait; they are not visited.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    if (e->cancelled) continue;
    Behaviour* owner = e->owner.Get();
    if (!owner || owner->IsDestroying()) {
      e->cancelled = true;
      continue;
    }
    e->running = true;
    bool finished = Step(e->handle, phase);
    e->running = false;
    if (finished) e->cancelled = true;
  }
  Collect();
}

void RoutineRunner::Collect() {
  std::erase_if(entries_, [](std::unique_ptr<Entry>& e) {
    if (!e->cancelled || e->running) return false;
    DestroyChain(e->handle);
    return true;
  });
}

void RoutineRunner::RunFramePhase() { RunPhase(Phase::Frame); }
void RoutineRunner::RunEndOfFramePhase() { RunPhase(Phase::EndOfFrame); }

// Both parameters are taken by value and so live in the coroutine's frame until the delay has
// passed. If the routine is cancelled first, the callback is not called.
Routine DelayedCall(float seconds, std::function<void()> callback) {
  co_await Seconds{seconds};
  if (callback) callback();
}

}  // namespace engine
