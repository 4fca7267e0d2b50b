/*
 * Runs tweens and sequences for the current App. Each one is a Core in a slot, reached through an
 * index and serial handle, and the root list names those the manager drives itself. Update adds
 * frame time to each root and calls Advance, which fires callbacks and renders the value; a
 * sequence passes its time on to its steps, forward through Advance and backward through the
 * silent ApplyAt. Callbacks may make or kill tweens at any point, so work runs under a Busy guard:
 * killing only marks a Core, and memory is freed when the outermost guard ends.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/AppService.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Copied into a tween when it is created, so a later change leaves existing tweens alone.
Ease g_defaultEase = Ease::OutQuad;
uint32_t g_serial = 0;  // process-wide, so a handle from an earlier App never resolves in a later one

struct Core;

struct Item {
  Core* child = nullptr;  // owned by the manager's slots, freed with the sequence
  std::function<void()> callback;
  float at = 0;
  bool done = false;  // finished in the current pass of the sequence
};

// State of one tween or sequence. A tween has a driver, a sequence has items; timing, loops and
// callbacks work alike for both.
struct Core {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool isSequence = false;
  std::unique_ptr<TweenDriver> driver;

  float delay = 0;
  float duration = 0;  // one loop
  int loops = 1;       // -1 endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  EaseFunction customEase;
  bool unscaled = false;
  bool autoKill = true;
  int64_t id = kNoTweenId;
  Ref<Object> target;
  // Kept apart from target because an empty reference alone cannot tell "never had a target" from
  // "target destroyed".
  bool hasTarget = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Time played, delay included; pass is the loop now being rendered, counted from 0.
  float elapsed = 0;
  int pass = 0;
  bool playing = true;
  // Set once the start value has been read and never cleared, so a restart or a new pass reuses
  // that value and does not fire onStart again.
  bool started = false;
  bool complete = false;
  // A killed Core stays in memory until the next Flush, but Resolve already treats it as gone.
  bool killed = false;
  // Driven by a sequence: Update skips it, and calls that steer it alone are refused.
  bool nested = false;

  std::vector<Item> items;
  float cursor = 0;     // where the next Append goes
  float lastStart = 0;  // where the last appended step began (for Join)

  // A zero-length loop runs once whatever was asked, since repeating it would never use up any
  // time.
  int Loops() const { return duration <= 0 ? 1 : loops; }
  // Room taken on a parent's timeline, with endless counted as one loop: delay 0.5, duration 1 and
  // 2 loops give 2.5.
  float Span() const { return delay + duration * static_cast<float>(std::max(loops, 1)); }
};

struct TweenState {
  // Held by pointer, so a Core keeps its address when a callback makes a tween and the vector
  // grows.
  std::vector<std::unique_ptr<Core>> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<TweenHandle> roots;
  std::vector<uint32_t> toFree;
  int busy = 0;

  void Tick() { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

  Core* Resolve(TweenHandle h) {
    // Serial 0 marks the empty handle. A reused slot has a new serial, so old handles to it
    // resolve to null.
    if (h.serial == 0 || h.index >= slots.size()) return nullptr;
    Core* c = slots[h.index].get();
    return c && c->serial == h.serial && !c->killed ? c : nullptr;
  }

  Core& Make() {
    uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index] = std::make_unique<Core>();
    Core& c = *slots[index];
    c.index = index;
    c.serial = ++g_serial;
    // When the counter wraps, 0 is skipped because it means "no tween".
    if (g_serial == 0) c.serial = ++g_serial;
    roots.push_back({index, c.serial});
    return c;
  }

  void FreeNow(uint32_t index) {
    if (index >= slots.size() || !slots[index]) return;
    // Child indices are copied out first, because the items that hold them die with the parent's
    // slot.
    std::vector<uint32_t> children;
    for (auto& it : slots[index]->items)
      if (it.child) children.push_back(it.child->index);
    slots[index].reset();
    freeSlots.push_back(index);
    for (uint32_t c : children) FreeNow(c);
  }

  void Release(Core& c) {
    c.killed = true;
    toFree.push_back(c.index);
    if (busy == 0) Flush();
  }

  void Flush() {
    // Freeing runs callbacks' destructors only, never callbacks, so nothing is added meanwhile.
    std::vector<uint32_t> pending;
    // Swapped out so the loop walks a list that nothing else touches.
    pending.swap(toFree);
    for (uint32_t i : pending) FreeNow(i);
    // Also drops tweens that have joined a sequence since the last flush; until then they stay in
    // the list, and loops over it must check nested.
    std::erase_if(roots, [this](TweenHandle h) {
      Core* c = Resolve(h);
      return !c || c->nested;
    });
  }
};

// Holds off freeing while Cores are in use. Guards nest, and only the outermost one flushes, so a
// reference stays valid across callbacks that kill its tween.
struct Busy {
  explicit Busy(TweenState& s) : s(s) { ++s.busy; }
  ~Busy() {
    if (--s.busy == 0) s.Flush();
  }
  TweenState& s;
};

// For calls on existing tweens, where null means there is nothing to do; making a tween goes
// through StateOrMake, which logs an error instead.
TweenState* State() { return AppService<TweenState>::Find(); }

TweenState* StateOrMake() {
  TweenState* s = AppService<TweenState>::Get();
  if (!s) Log::Error("tweens: no running App; the tween is not made");
  return s;
}

Core* Resolve(TweenHandle h) {
  TweenState* s = State();
  return s ? s->Resolve(h) : nullptr;
}

// A handle the caller may steer on its own (not a step of a sequence).
Core* ResolveRoot(TweenHandle h, const char* what) {
  Core* c = Resolve(h);
  if (c && c->nested) {
    Log::Warning(std::string("tweens: ") + what + " on a tween inside a sequence is ignored");
    return nullptr;
  }
  return c;
}

void Fire(const std::function<void()>& fn) {
  if (!fn) return;
  auto copy = fn;  // the callback may replace itself
  copy();
}

// Checks the steps too, at any depth, so one destroyed target makes the whole sequence count as
// dead.
bool TargetsAlive(const Core& c) {
  if (c.hasTarget && !c.target) return false;
  for (auto& it : c.items)
    if (it.child && !TargetsAlive(*it.child)) return false;
  return true;
}

float Eased(const Core& c, float u) {
  // Only the input is clamped; a curve may still return values outside 0..1. A custom curve wins
  // over the named one.
  u = std::clamp(u, 0.0f, 1.0f);
  if (c.customEase) return c.customEase(u);
  return EvaluateEase(c.ease, u);
}

void LockDuration(Core& c) {
  if (!c.isSequence) return;
  // The cursor covers a trailing interval, and the items cover inserted steps, which do not move
  // it: cursor 2 and a step of span 1 inserted at 1.5 give 2.5.
  float end = c.cursor;
  for (auto& it : c.items) end = std::max(end, it.at + (it.child ? it.child->Span() : 0.0f));
  c.duration = end;
}

// Where in the loop a position falls: pass index, time in that pass, and whether it is the end.
struct PassPos {
  int pass = 0;
  float t = 0;
  bool finished = false;
};

// With delay 0.5, duration 1 and 3 loops, position 2.75 is pass 2 at 0.25. Position 3.5 is the
// end: still pass 2, but at time 1, so the last value is written in full. Positions inside the
// delay count as 0.
PassPos Locate(const Core& c, float pos) {
  PassPos p;
  float local = std::max(pos - c.delay, 0.0f);
  int loops = c.Loops();
  if (c.duration <= 0) {
    p.finished = true;
  } else if (loops > 0 && local >= c.duration * static_cast<float>(loops)) {
    p.pass = loops - 1;
    p.t = c.duration;
    p.finished = true;
  } else {
    p.pass = static_cast<int>(std::floor(local / c.duration));
    if (loops > 0) p.pass = std::min(p.pass, loops - 1);
    p.t = std::min(local - c.duration * static_cast<float>(p.pass), c.duration);
  }
  return p;
}

bool Backward(const Core& c, int pass) { return c.loopType == LoopType::Yoyo && pass % 2 == 1; }

// Timeline position of a pass time (the sequence's own ease, and yoyo direction).
float SequenceTime(const Core& c, int pass, float t) {
  if (c.duration <= 0) return 0;
  float u = t / c.duration;
  // In a 2 second yoyo sequence with linear ease, time 0.5 of pass 1 is progress 0.25, flipped to
  // 0.75, so the timeline stands at 1.5.
  if (Backward(c, pass)) u = 1 - u;
  return c.duration * Eased(c, u);
}

void ApplyAt(Core& c, float pos);
void Advance(Core& c, float pos);

// Clears progress through all nested steps but keeps started, and with it the captured start
// values. Writes nothing to the animated objects.
void ResetState(Core& c) {
  c.elapsed = 0;
  c.pass = 0;
  c.complete = false;
  for (auto& it : c.items) {
    it.done = false;
    if (it.child) ResetState(*it.child);
  }
}

void ApplyTween(Core& c, int pass, float t) {
  // A callback earlier in the same frame may have destroyed the target, so this is checked right
  // before each write.
  if (!c.driver || !TargetsAlive(c)) return;
  // Zero length counts as full progress, which also avoids dividing by zero.
  float u = c.duration > 0 ? t / c.duration : 1.0f;
  if (Backward(c, pass)) u = 1 - u;
  c.driver->Apply(Eased(c, u), c.loopType == LoopType::Incremental ? pass : 0);
}

// Puts a sequence's steps where they are at `pos`, without callbacks: steps not reached
// yet are rewound latest first, so the earliest one's start value wins; reached steps
// then apply in order, so the latest one's value wins.
void PlaceSteps(Core& c, float pos) {
  for (auto it = c.items.rbegin(); it != c.items.rend(); ++it)
    if (it->child && it->at > pos) ApplyAt(*it->child, 0);
  for (auto& it : c.items)
    if (it.child && it.at <= pos) ApplyAt(*it.child, pos - it.at);
}

// Silent positioning (rewinds, backward passes of a parent).
void ApplyAt(Core& c, float pos) {
  if (!c.started) return;  // start values never read: nothing to restore
  PassPos p = Locate(c, pos);
  c.pass = p.pass;
  c.complete = false;
  if (c.isSequence) {
    PlaceSteps(c, SequenceTime(c, p.pass, p.t));
  } else {
    ApplyTween(c, p.pass, p.t);
  }
}

void BeginPass(Core& c) {
  if (!c.isSequence) return;
  if (c.loopType != LoopType::Yoyo) {  // a yoyo pass ends where the next begins
    for (auto it = c.items.rbegin(); it != c.items.rend(); ++it)
      if (it->child) ApplyAt(*it->child, 0);
  }
  // Steps finished in the last pass would otherwise be skipped in this one, as Advance returns at
  // once on a complete tween.
  for (auto& it : c.items) {
    it.done = false;
    if (it.child) ResetState(*it.child);
  }
}

void RenderPass(Core& c, float t) {
  if (!c.isSequence) {
    ApplyTween(c, c.pass, t);
    return;
  }
  float pos = SequenceTime(c, c.pass, t);
  if (!Backward(c, c.pass)) {
    for (size_t i = 0; i < c.items.size(); ++i) {
      Item& it = c.items[i];
      if (it.done || pos < it.at) continue;
      if (it.child) {
        Advance(*it.child, pos - it.at);
        // A finished step is left alone for the rest of the pass, so it does not overwrite later
        // steps that animate the same value.
        if (it.child->complete) it.done = true;
      } else {
        it.done = true;
        Fire(it.callback);
      }
      // The callback may have killed this sequence; its memory is still held, but no further step
      // may run.
      if (c.killed) return;
    }
  } else {
    for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
      if (it->done) continue;
      float span = it->child ? it->child->Span() : 0.0f;
      // Going backward, a step waits until the playhead comes back to its end. A step at 1 with
      // span 2 is skipped at 3.5, placed from 3 down, and done at 1 or below. Callback items do
      // not fire in this direction.
      if (pos > it->at + span) continue;
      if (it->child) ApplyAt(*it->child, pos - it->at);
      if (pos <= it->at) it->done = true;
    }
  }
}

// Moves forward to `pos` (delay included), firing callbacks on the way.
void Advance(Core& c, float pos) {
  if (c.complete || c.killed) return;
  c.elapsed = pos;
  if (pos < c.delay) return;
  if (!c.started) {
    c.started = true;
    // The length is fixed here, before Locate needs it; from now on Attachable accepts no more
    // steps.
    LockDuration(c);
    // Read only after the delay has passed, so changes made to the value while waiting are picked
    // up.
    if (c.driver && TargetsAlive(c)) c.driver->Capture();
    Fire(c.onStart);
    if (c.killed) return;
  }
  PassPos p = Locate(c, pos);
  // A huge frame over a tiny endless loop would wrap without end: skip whole passes.
  if (p.pass - c.pass > 64) c.pass = p.pass - 1;
  // Every loop passed is rendered at its very end before the next begins. With duration 1, a move
  // from 0.9 to 2.3 renders the ends of passes 0 and 1, then pass 2 at 0.3.
  while (c.pass < p.pass) {
    RenderPass(c, c.duration);
    if (c.killed) return;
    Fire(c.onStepComplete);
    if (c.killed) return;
    ++c.pass;
    BeginPass(c);
  }
  RenderPass(c, p.t);
  if (c.killed) return;
  Fire(c.onUpdate);
  if (c.killed) return;
  if (p.finished) {
    c.complete = true;
    // The last loop ends here and not in the loop above, because Locate never goes past the last
    // pass.
    Fire(c.onStepComplete);
    if (c.killed) return;
    Fire(c.onComplete);
  }
}

void KillCore(TweenState& s, Core& c, bool fireKill) {
  if (c.killed) return;
  // Marked before onKill fires, so a Kill on the same handle inside that callback finds nothing
  // and cannot recurse.
  c.killed = true;
  if (fireKill) Fire(c.onKill);
  s.Release(c);
}

void CompleteCore(TweenState& s, Core& c) {
  if (c.complete || c.killed) return;
  // Keeps c alive through its callbacks and the checks after them.
  Busy b(s);
  if (c.Loops() < 0) {
    // Endless: finish the loop it is in.
    Advance(c, c.delay + c.duration * static_cast<float>(c.pass + 1) - 1e-6f);
    if (c.killed) return;
    RenderPass(c, c.duration);
    c.complete = true;
    Fire(c.onComplete);
  } else {
    Advance(c, c.delay + c.duration * static_cast<float>(c.Loops()));
  }
  // Without auto-kill the tween stays resolvable and can be restarted.
  if (!c.killed && c.autoKill) KillCore(s, c, true);
}

// Calls f on each live root and returns how many times it said true. Roots added meanwhile lie
// past the saved count and are not visited; access by index survives growth of the list, and the
// guard keeps it from shrinking.
template <class F>
int ForEachRoot(F&& f) {
  TweenState* s = State();
  if (!s) return 0;
  Busy b(*s);
  int n = 0;
  size_t count = s->roots.size();
  for (size_t i = 0; i < count; ++i) {
    Core* c = s->Resolve(s->roots[i]);
    if (c && !c->nested && f(*s, *c)) ++n;
  }
  return n;
}

}  // namespace

// ---- settings on handles ----
namespace tween_detail {

// Settings on an empty or dead handle do nothing. They use Resolve, not ResolveRoot, so they also
// reach steps inside a sequence.
#define SKIFFS_TWEEN_SET(expr) \
  if (Core* c = Resolve(h)) {  \
    expr;                      \
  }

// The custom curve must be cleared, or it would still win over the named one.
void SetEase(TweenHandle h, Ease e) { SKIFFS_TWEEN_SET(c->ease = e; c->customEase = nullptr) }
void SetEase(TweenHandle h, EaseFunction f) { SKIFFS_TWEEN_SET(c->customEase = std::move(f)) }
void SetDelay(TweenHandle h, float s) { SKIFFS_TWEEN_SET(c->delay = std::max(s, 0.0f)) }
void SetLoops(TweenHandle h, int loops, LoopType type) {
  // Any negative count becomes -1 and 0 becomes 1.
  SKIFFS_TWEEN_SET(c->loops = loops < 0 ? -1 : std::max(loops, 1); c->loopType = type)
}
void SetId(TweenHandle h, int64_t id) { SKIFFS_TWEEN_SET(c->id = id) }
void SetTarget(TweenHandle h, const Object* target) {
  // Passing null unties the tween, which then no longer depends on any object.
  SKIFFS_TWEEN_SET(c->target = Ref<Object>(const_cast<Object*>(target)); c->hasTarget = target != nullptr)
}
void SetUpdate(TweenHandle h, bool unscaled) { SKIFFS_TWEEN_SET(c->unscaled = unscaled) }
void SetAutoKill(TweenHandle h, bool autoKill) { SKIFFS_TWEEN_SET(c->autoKill = autoKill) }
void SetCallback(TweenHandle h, Callback which, std::function<void()> fn) {
  Core* c = Resolve(h);
  if (!c) return;
  switch (which) {
    case Callback::Start:
      c->onStart = std::move(fn);
      break;
    case Callback::Update:
      c->onUpdate = std::move(fn);
      break;
    case Callback::StepComplete:
      c->onStepComplete = std::move(fn);
      break;
    case Callback::Complete:
      c->onComplete = std::move(fn);
      break;
    case Callback::Kill:
      c->onKill = std::move(fn);
      break;
  }
}
#undef SKIFFS_TWEEN_SET

bool IsActive(TweenHandle h) { return Resolve(h) != nullptr; }
bool IsPlaying(TweenHandle h) {
  Core* c = Resolve(h);
  return c && c->playing && !c->complete;
}
bool IsComplete(TweenHandle h) {
  Core* c = Resolve(h);
  return c && c->complete;
}
float Duration(TweenHandle h, bool includeLoops) {
  Core* c = Resolve(h);
  if (!c) return 0;
  // A sequence still being built gets its length worked out from the steps so far; once started,
  // the length is fixed.
  if (!c->started) LockDuration(*c);
  if (!includeLoops) return c->duration;
  return c->Loops() < 0 ? INFINITY : c->duration * static_cast<float>(c->Loops());
}
float Elapsed(TweenHandle h) {
  Core* c = Resolve(h);
  return c ? c->elapsed : 0.0f;
}
int CompletedLoops(TweenHandle h) {
  Core* c = Resolve(h);
  if (!c) return 0;
  // An endless tween has -1 loops, so when it is completed by hand the pass gives the count: ended
  // in pass 4, it reports 5.
  return c->complete ? std::max(c->Loops(), c->pass + 1) : c->pass;
}
int64_t Id(TweenHandle h) {
  Core* c = Resolve(h);
  return c ? c->id : kNoTweenId;
}
void Pause(TweenHandle h) {
  if (Core* c = ResolveRoot(h, "Pause")) c->playing = false;
}
void Play(TweenHandle h) {
  if (Core* c = ResolveRoot(h, "Play")) c->playing = true;
}
void Restart(TweenHandle h) {
  Core* c = ResolveRoot(h, "Restart");
  if (!c) return;
  // State cannot be null here, because the handle has just resolved through it.
  Busy b(*State());
  ApplyAt(*c, 0);
  ResetState(*c);
  c->playing = true;
}
void Complete(TweenHandle h) {
  if (Core* c = ResolveRoot(h, "Complete")) CompleteCore(*State(), *c);
}
void Kill(TweenHandle h, bool complete) {
  Core* c = ResolveRoot(h, "Kill");
  if (!c) return;
  TweenState& s = *State();
  // Taken before CompleteCore, which may auto-kill the tween; without this outer guard c would be
  // freed before KillCore reads it. KillCore then returns early, so onKill fires once.
  Busy b(s);
  if (complete) CompleteCore(s, *c);
  KillCore(s, *c, true);
}

}  // namespace tween_detail

// ---- sequences ----
namespace {
// Checks that a tween may join the sequence and, if so, marks it nested, which takes it out of the
// manager's hands. Returns null if nothing may be added.
Core* Attachable(Core* seq, TweenHandle h) {
  if (!seq) return nullptr;
  if (seq->started) {
    Log::Warning("tweens: a sequence that has started takes no more steps");
    return nullptr;
  }
  Core* c = Resolve(h);
  if (!c) return nullptr;
  if (c->nested || c->started || c == seq) {
    Log::Warning("tweens: a step must be a fresh tween that is in no other sequence");
    return nullptr;
  }
  if (c->loops < 0) {
    Log::Warning("tweens: endless loops inside a sequence run once");
    c->loops = 1;
  }
  c->nested = true;
  return c;
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
  Core* seq = Resolve(h_);
  if (Core* c = Attachable(seq, t.Handle())) {
    // Appending 1 s and then 2 s puts steps at 0 and 1 and the cursor at 3; joining a 3 s step
    // then starts it at 1 and moves the cursor to 4.
    seq->items.push_back({c, nullptr, seq->cursor, false});
    seq->lastStart = seq->cursor;
    seq->cursor += c->Span();
  }
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  Core* seq = Resolve(h_);
  if (Core* c = Attachable(seq, t.Handle())) {
    seq->items.push_back({c, nullptr, seq->lastStart, false});
    seq->cursor = std::max(seq->cursor, seq->lastStart + c->Span());
  }
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
  Core* seq = Resolve(h_);
  if (Core* c = Attachable(seq, t.Handle()))
    seq->items.push_back({c, nullptr, std::max(atSeconds, 0.0f), false});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Core* seq = Resolve(h_);
  if (seq && !seq->started) {
    // The interval counts as the last step, so a Join after it starts where the interval begins.
    seq->lastStart = seq->cursor;
    seq->cursor += std::max(seconds, 0.0f);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  Core* seq = Resolve(h_);
  if (seq && !seq->started) {
    seq->items.push_back({nullptr, std::move(fn), seq->cursor, false});
    // A callback takes no time, so a Join after it starts at the same moment.
    seq->lastStart = seq->cursor;
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  Core* seq = Resolve(h_);
  if (seq && !seq->started) seq->items.push_back({nullptr, std::move(fn), std::max(atSeconds, 0.0f), false});
  return *this;
}

// ---- the manager ----

Tween Tweens::Create(std::unique_ptr<TweenDriver> driver, float duration) {
  TweenState* s = StateOrMake();
  if (!s) return Tween();
  Core& c = s->Make();
  c.driver = std::move(driver);
  c.duration = std::max(duration, 0.0f);
  c.ease = g_defaultEase;
  return Tween(TweenHandle{c.index, c.serial});
}

Sequence Tweens::NewSequence() {
  TweenState* s = StateOrMake();
  if (!s) return Sequence();
  Core& c = s->Make();
  c.isSequence = true;
  // Linear rather than the default ease, so the steps run at their own pace; another ease would
  // bend the whole timeline.
  c.ease = Ease::Linear;
  return Sequence(TweenHandle{c.index, c.serial});
}

int Tweens::Kill(int64_t id, bool complete) {
  return ForEachRoot([&](TweenState& s, Core& c) {
    if (c.id != id) return false;
    if (complete) CompleteCore(s, c);
    KillCore(s, c, true);
    return true;
  });
}

int Tweens::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  return ForEachRoot([&](TweenState& s, Core& c) {
    // A tween whose target is gone is not matched; Update drops it without callbacks.
    if (!c.hasTarget || c.target.Get() != target) return false;
    if (complete) CompleteCore(s, c);
    KillCore(s, c, true);
    return true;
  });
}

int Tweens::KillAll(bool complete) {
  return ForEachRoot([&](TweenState& s, Core& c) {
    if (complete) CompleteCore(s, c);
    KillCore(s, c, true);
    return true;
  });
}

int Tweens::Complete(int64_t id) {
  return ForEachRoot([&](TweenState& s, Core& c) {
    // Tweens already complete but kept alive are left out of the count.
    if (c.id != id || c.complete) return false;
    CompleteCore(s, c);
    return true;
  });
}

int Tweens::Pause(int64_t id) {
  return ForEachRoot([&](TweenState&, Core& c) {
    // Only tweens whose state changes are counted, here and in Play.
    if (c.id != id || !c.playing) return false;
    c.playing = false;
    return true;
  });
}

int Tweens::Play(int64_t id) {
  return ForEachRoot([&](TweenState&, Core& c) {
    if (c.id != id || c.playing) return false;
    c.playing = true;
    return true;
  });
}

bool Tweens::IsTweening(int64_t id) {
  return ForEachRoot([&](TweenState&, Core& c) { return c.id == id && c.playing && !c.complete; }) > 0;
}

int Tweens::ActiveCount() {
  // Counts roots, paused and completed ones included; steps are part of their sequence.
  return ForEachRoot([](TweenState&, Core&) { return true; });
}

void Tweens::SetDefaultEase(Ease ease) { g_defaultEase = ease; }
Ease Tweens::DefaultEase() { return g_defaultEase; }

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  TweenState* s = State();
  if (!s) return;
  Busy b(*s);
  size_t count = s->roots.size();  // tweens made by callbacks start next frame
  for (size_t i = 0; i < count; ++i) {
    Core* c = s->Resolve(s->roots[i]);
    if (!c || c->nested) continue;
    if (!TargetsAlive(*c)) {
      // The target is gone, so not even onKill fires.
      KillCore(*s, *c, false);
      continue;
    }
    if (!c->playing || c->complete) continue;
    Advance(*c, c->elapsed + (c->unscaled ? unscaledDeltaTime : deltaTime));
    // Checked after Advance, since a callback may already have killed the tween. A completed tween
    // without auto-kill stays in the list and is skipped each frame.
    if (!c->killed && c->complete && c->autoKill) KillCore(*s, *c, true);
  }
}

}  // namespace engine
