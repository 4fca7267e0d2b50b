// The tween manager of the running App: makes tweens and sequences, finds and stops them
// by id or target, and holds the library's settings (the default ease). It is made on
// first use and ticked by an AfterUpdate hook of the App; see engine/tween/Tween.h.
#pragma once

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <type_traits>

#include "engine/math/Trig.h"
#include "engine/tween/Tween.h"

namespace engine {

// Interpolation of the value types a tween can animate.
template <class T>
struct TweenValue {
  static T Lerp(const T& a, const T& b, float p) { return a + (b - a) * p; }
  static T Step(const T& start, const T& end, int loops) {
    return start + (end - start) * static_cast<float>(loops);
  }
};
template <>
struct TweenValue<int> {
  static int Lerp(int a, int b, float p) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * p));
  }
  static int Step(int start, int end, int loops) { return start + (end - start) * loops; }
};
template <>
struct TweenValue<int64_t> {
  static int64_t Lerp(int64_t a, int64_t b, float p) {
    return a + static_cast<int64_t>(std::llround(static_cast<double>(b - a) * p));
  }
  static int64_t Step(int64_t start, int64_t end, int loops) { return start + (end - start) * loops; }
};
template <>
struct TweenValue<glm::quat> {
  static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float p) {
    return math::SlerpUnclamped(a, b, p);
  }
  static glm::quat Step(const glm::quat& start, const glm::quat&, int) {
    return start;
  }  // no incremental turns
};

// Drives a value of type T from what the getter reads at start to `end`.
template <class T>
class ValueDriver : public TweenDriver {
 public:
  ValueDriver(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Capture() override { start_ = get_(); }
  void Apply(float p, int loop) override {
    if (loop == 0) {
      set_(TweenValue<T>::Lerp(start_, end_, p));
    } else {
      set_(TweenValue<T>::Lerp(TweenValue<T>::Step(start_, end_, loop),
                               TweenValue<T>::Step(start_, end_, loop + 1), p));
    }
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T end_;
  T start_{};
};

class Tweens {
 public:
  // A tween of float, int, int64_t, glm::vec2/vec3/vec4 (colours) or glm::quat; T is the type of `end`.
  template <class T>
  static Tween To(std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    return Create(std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end), duration);
  }
  // The same, dropped when `target` is destroyed.
  template <class T>
  static Tween To(const Object* target, std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    return To<T>(std::move(getter), std::move(setter), end, duration).SetTarget(target);
  }
  // A tween over any driver (null: a tween that only takes time and calls back).
  static Tween Create(std::unique_ptr<TweenDriver> driver, float duration);
  static Sequence NewSequence();

  // Stop every tween with this id (or on this target); with `complete` they jump to their
  // end first. Return how many were stopped.
  static int Kill(int64_t id, bool complete = false);
  static int KillTarget(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(int64_t id);
  static int Pause(int64_t id);
  static int Play(int64_t id);
  static bool IsTweening(int64_t id);
  // Active top-level tweens and sequences.
  static int ActiveCount();

  // The ease of tweens that set none; sequences run linear unless given one.
  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();

  // Advances every tween; the App hook calls this once per frame with the frame's times.
  static void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace engine
