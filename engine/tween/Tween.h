// Tweens: values animated over game time through a getter and a setter, chained into
// sequences, found and stopped by id or target. The manager (engine::Tweens) belongs to
// the running App and is ticked once per frame after Update; Tween and Sequence are
// index + serial handles into it, so a handle to a finished or killed tween is empty and
// every call on it does nothing.
//
// Semantics worth knowing:
//  - a tween starts on the first frame after it is made (after its delay); its start value
//    is read then, not when it is made;
//  - a tween tied to a target (SetTarget, or the transform shortcuts) is dropped without
//    any callback once the target is destroyed; a sequence is dropped when the target of
//    any of its steps is;
//  - a tween put into a sequence is driven by it and can no longer be controlled alone;
//  - tweens made inside a tween callback start on the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

#include "engine/object/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop adds the whole change again (sequences: as Restart)
};

inline constexpr int64_t kNoTweenId = std::numeric_limits<int64_t>::min();

// Writes an animated value; typed To() and the shortcuts implement it.
class TweenDriver {
 public:
  virtual ~TweenDriver() = default;
  // Reads the start value, once, when the tween first starts.
  virtual void Capture() = 0;
  // Writes the value at eased progress `p` (0 = start, 1 = end, may overshoot); `loop` is
  // the number of whole changes an incremental loop adds.
  virtual void Apply(float p, int loop) = 0;
};

struct TweenHandle {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool operator==(const TweenHandle&) const = default;
};

namespace tween_detail {
void SetEase(TweenHandle h, Ease e);
void SetEase(TweenHandle h, EaseFunction f);
void SetDelay(TweenHandle h, float s);
void SetLoops(TweenHandle h, int loops, LoopType type);
void SetId(TweenHandle h, int64_t id);
void SetTarget(TweenHandle h, const Object* target);
void SetUpdate(TweenHandle h, bool unscaled);
void SetAutoKill(TweenHandle h, bool autoKill);
enum class Callback { Start, Update, StepComplete, Complete, Kill };
void SetCallback(TweenHandle h, Callback which, std::function<void()> fn);
bool IsActive(TweenHandle h);
bool IsPlaying(TweenHandle h);
bool IsComplete(TweenHandle h);
float Duration(TweenHandle h, bool includeLoops);
float Elapsed(TweenHandle h);
int CompletedLoops(TweenHandle h);
int64_t Id(TweenHandle h);
void Pause(TweenHandle h);
void Play(TweenHandle h);
void Restart(TweenHandle h);
void Complete(TweenHandle h);
void Kill(TweenHandle h, bool complete);
}  // namespace tween_detail

// The chainable calls shared by tweens and sequences; each returns the handle itself.
template <class Self>
class BasicTween {
 public:
  Self& SetEase(Ease e) {
    tween_detail::SetEase(h_, e);
    return Me();
  }
  Self& SetEase(EaseFunction f) {
    tween_detail::SetEase(h_, std::move(f));
    return Me();
  }
  // Seconds before the first loop; a tween in a sequence waits for it inside the sequence.
  Self& SetDelay(float seconds) {
    tween_detail::SetDelay(h_, seconds);
    return Me();
  }
  // -1: endless (not inside a sequence, where it counts as 1).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    tween_detail::SetLoops(h_, loops, type);
    return Me();
  }
  Self& SetId(int64_t id) {
    tween_detail::SetId(h_, id);
    return Me();
  }
  Self& SetTarget(const Object* target) {
    tween_detail::SetTarget(h_, target);
    return Me();
  }
  // true: real (unscaled) frame time instead of game time.
  Self& SetUpdate(bool unscaledTime) {
    tween_detail::SetUpdate(h_, unscaledTime);
    return Me();
  }
  // false: a completed tween stays (IsActive) until killed, and can be restarted.
  Self& SetAutoKill(bool autoKill) {
    tween_detail::SetAutoKill(h_, autoKill);
    return Me();
  }
  Self& OnStart(std::function<void()> fn) { return On(tween_detail::Callback::Start, std::move(fn)); }
  Self& OnUpdate(std::function<void()> fn) { return On(tween_detail::Callback::Update, std::move(fn)); }
  Self& OnStepComplete(std::function<void()> fn) {
    return On(tween_detail::Callback::StepComplete, std::move(fn));
  }
  Self& OnComplete(std::function<void()> fn) { return On(tween_detail::Callback::Complete, std::move(fn)); }
  // Also after completion (auto-kill); not when the target was destroyed.
  Self& OnKill(std::function<void()> fn) { return On(tween_detail::Callback::Kill, std::move(fn)); }

  // Not finished-and-removed, not killed.
  bool IsActive() const { return tween_detail::IsActive(h_); }
  bool IsPlaying() const { return tween_detail::IsPlaying(h_); }
  bool IsComplete() const { return tween_detail::IsComplete(h_); }
  float Duration(bool includeLoops = true) const { return tween_detail::Duration(h_, includeLoops); }
  // Seconds played, delay included.
  float Elapsed() const { return tween_detail::Elapsed(h_); }
  int CompletedLoops() const { return tween_detail::CompletedLoops(h_); }
  int64_t Id() const { return tween_detail::Id(h_); }

  void Pause() { tween_detail::Pause(h_); }
  void Play() { tween_detail::Play(h_); }
  // Back to the start values and the delay, playing.
  void Restart() { tween_detail::Restart(h_); }
  // Jumps to the end, with the callbacks that passing there fires.
  void Complete() { tween_detail::Complete(h_); }
  void Kill(bool complete = false) { tween_detail::Kill(h_, complete); }

  explicit operator bool() const { return IsActive(); }
  TweenHandle Handle() const { return h_; }
  bool operator==(const BasicTween&) const = default;

 protected:
  BasicTween() = default;
  explicit BasicTween(TweenHandle h) : h_(h) {}
  TweenHandle h_;

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  Self& On(tween_detail::Callback which, std::function<void()> fn) {
    tween_detail::SetCallback(h_, which, std::move(fn));
    return static_cast<Self&>(*this);
  }
};

class Tween : public BasicTween<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenHandle h) : BasicTween(h) {}
};

// Steps on one timeline: Append runs after what is there, Join alongside the last
// appended step, Insert at a time. Build it before its first frame; it starts by itself.
class Sequence : public BasicTween<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenHandle h) : BasicTween(h) {}
  operator Tween() const { return Tween(h_); }

  Sequence& Append(Tween t);
  Sequence& Join(Tween t);
  Sequence& Insert(float atSeconds, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

}  // namespace engine
