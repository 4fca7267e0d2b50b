// Callbacks with identity. A Delegate bound to {object, member function} compares equal
// to any other delegate of the same method on the same object, so a subscription can be
// dropped with a freshly made delegate. Free functions compare by address; lambdas have no
// identity of their own (a delegate made from one equals only its copies). Multicast keeps
// an ordered list of delegates, as event fields do.
//
// A delegate bound to an engine Object checks that the object still lives before calling:
// a call on a destroyed target does nothing (and returns a default value).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

template <class Sig>
class Delegate;

namespace detail {
template <class X>
struct IsDelegate : std::false_type {};
template <class S>
struct IsDelegate<Delegate<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A free function: identity is its address.
  Delegate(R (*fn)(Args...)) {
    if (!fn) return;
    fn_ = fn;
    StoreKey(fn);
  }

  // Any other callable (lambdas, function objects): no identity beyond its own copies.
  template <class F>
  requires(!detail::IsDelegate<std::remove_cvref_t<F>>::value && !std::is_pointer_v<std::remove_cvref_t<F>> &&
           !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && std::is_invocable_r_v<R, F&, Args...>)
      Delegate(F&& f)
      : fn_(std::forward<F>(f)) {
    if (fn_) lambdaId_ = NextLambdaId();
  }

  // From a delegate of a compatible signature (say void(const T&) to void(T)); keeps its identity.
  template <class R2, class... A2>
  requires(!std::is_same_v<Delegate<R2(A2...)>, Delegate> &&
           std::is_invocable_r_v<R, const Delegate<R2(A2...)>&, Args...>)
      Delegate(const Delegate<R2(A2...)>& o)
      : target_(o.target_),
        key_(o.key_),
        keyType_(o.keyType_),
        lambdaId_(o.lambdaId_),
        handle_(o.handle_),
        tracked_(o.tracked_) {
    if (o.fn_) fn_ = [inner = o.fn_](Args... a) -> R { return inner(std::forward<Args>(a)...); };
  }

  template <class T, class M>
  requires std::is_base_of_v<M, T>
  static Delegate Bind(T* target, R (M::*method)(Args...)) {
    return MakeBound(target, method, [target, method](Args... a) -> R {
      return (target->*method)(std::forward<Args>(a)...);
    });
  }
  template <class T, class M>
  requires std::is_base_of_v<M, T>
  static Delegate Bind(const T* target, R (M::*method)(Args...) const) {
    return MakeBound(target, method, [target, method](Args... a) -> R {
      return (target->*method)(std::forward<Args>(a)...);
    });
  }

  R operator()(Args... args) const {
    if (!fn_ || (tracked_ && !ObjectRegistry::Resolve(handle_))) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return fn_(std::forward<Args>(args)...);
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  // The bound object (null for free functions and lambdas).
  const void* Target() const { return target_; }

  bool operator==(const Delegate& o) const {
    if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
    if (lambdaId_ || o.lambdaId_) return lambdaId_ == o.lambdaId_;
    return target_ == o.target_ && keyType_ && o.keyType_ && *keyType_ == *o.keyType_ && key_ == o.key_;
  }
  bool operator==(std::nullptr_t) const { return !fn_; }

 private:
  template <class S>
  friend class Delegate;
  template <class T, class P, class F>
  static Delegate MakeBound(T* target, P method, F&& call) {
    Delegate d;
    if (!target || !method) return d;
    d.fn_ = std::forward<F>(call);
    d.target_ = static_cast<const void*>(target);
    d.StoreKey(method);
    if constexpr (std::is_base_of_v<Object, T>) {
      d.handle_ = static_cast<const Object*>(target)->Handle();
      d.tracked_ = true;
    }
    return d;
  }

  template <class P>
  void StoreKey(P p) {
    static_assert(sizeof(P) <= sizeof(key_), "method pointer larger than the identity key");
    key_.fill(0);
    std::memcpy(key_.data(), &p, sizeof(P));
    keyType_ = &typeid(P);
  }

  static uint64_t NextLambdaId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  std::function<R(Args...)> fn_;
  const void* target_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> key_{};
  const std::type_info* keyType_ = nullptr;
  uint64_t lambdaId_ = 0;
  ObjectHandle handle_{};
  bool tracked_ = false;
};

// Deduces the delegate type from a member function: engine::Bind(this, &Hud::OnGold).
template <class T, class M, class R, class... Args>
requires std::is_base_of_v<M, T> Delegate<R(Args...)> Bind(T* target, R (M::*method)(Args...)) {
  return Delegate<R(Args...)>::Bind(target, method);
}
template <class T, class M, class R, class... Args>
requires std::is_base_of_v<M, T> Delegate<R(Args...)> Bind(const T* target, R (M::*method)(Args...) const) {
  return Delegate<R(Args...)>::Bind(target, method);
}

template <class Sig>
class Multicast;

// An ordered list of delegates called one after another. Adding an empty delegate does
// nothing; removing drops the last equal entry. A call walks the list as it was when the
// call began, so a handler may add or remove handlers safely.
template <class... Args>
class Multicast<void(Args...)> {
 public:
  using Handler = Delegate<void(Args...)>;

  Multicast() = default;
  Multicast(Handler h) { *this += std::move(h); }

  Multicast& operator+=(Handler h) {
    if (h) handlers_.push_back(std::move(h));
    return *this;
  }
  Multicast& operator+=(const Multicast& other) {
    auto copy = other.handlers_;
    for (auto& h : copy) handlers_.push_back(std::move(h));
    return *this;
  }
  Multicast& operator-=(const Handler& h) {
    for (size_t i = handlers_.size(); i-- > 0;) {
      if (handlers_[i] == h) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    return *this;
  }
  friend Multicast operator+(Multicast a, const Multicast& b) { return a += b; }

  void operator()(Args... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& h : snapshot) h(args...);
  }

  explicit operator bool() const { return !handlers_.empty(); }
  bool Contains(const Handler& h) const {
    for (auto& x : handlers_)
      if (x == h) return true;
    return false;
  }
  size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace engine
