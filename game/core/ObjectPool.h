// A queue of idle objects with an optional creator (which answers through a callback, at
// once or later) and an optional destroyer for objects the pool does not keep.
// Main thread. "Nothing" is a value-initialised TValue (null for pointers and Refs).
#pragma once

#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace TarvoBasic::Common {

template <class TValue>
class ObjectPool {
 public:
  using Callback = std::function<void(TValue)>;
  using CreatObjectFun = std::function<void(Callback)>;
  using DestroyObjectFun = std::function<void(TValue)>;

  ObjectPool(CreatObjectFun c, DestroyObjectFun d) : creatFun(std::move(c)), destroyFun(std::move(d)) {}

  void SetMaxLimit(int v) { maxLimit = v; }
  int MaxLimit() const { return maxLimit; }
  size_t Count() const { return pool.size(); }

  TValue Get() {
    if (!pool.empty()) return Take();
    return Create();
  }

  void GetAsync(Callback callback) {
    if (!pool.empty()) {
      TValue v = Take();
      if (callback) callback(std::move(v));
      return;
    }
    CreateAsync(std::move(callback));
  }

  // What the creator answered by the time it returned (nothing if it answers later).
  TValue Create() {
    if (!creatFun) return TValue{};
    // Shared, so a creator that keeps the callback and answers later writes into live memory.
    auto slot = std::make_shared<TValue>();
    creatFun([slot](TValue v) { *slot = std::move(v); });
    return std::move(*slot);
  }

  void CreateAsync(Callback callback) {
    if (creatFun) {
      creatFun(std::move(callback));
    } else if (callback) {
      callback(TValue{});
    }
  }

  void Add(TValue value) {
    if (static_cast<long long>(pool.size()) < maxLimit) {
      pool.push_back(std::move(value));
    } else if (destroyFun) {
      destroyFun(std::move(value));
    }
  }

  void Clear() {
    std::deque<TValue> idle;
    idle.swap(pool);
    if (destroyFun) {
      for (auto& v : idle) destroyFun(v);
    }
  }

 private:
  TValue Take() {
    TValue v = std::move(pool.front());
    pool.pop_front();
    return v;
  }

  int maxLimit = INT_MAX;
  std::deque<TValue> pool;
  CreatObjectFun creatFun;
  DestroyObjectFun destroyFun;
};

}  // namespace TarvoBasic::Common
