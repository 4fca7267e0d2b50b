// One ObjectPool per key, made on demand; the manager's creator and destroyer are told
// the key. Main thread. Not copyable: its pools call back into it.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "game/core/ObjectPool.h"

namespace TarvoBasic::Common {

// Get, GetAsync and Add make a key's pool when it is absent, but without a creator the two getters
// answer with nothing and leave the map alone. The map holds pools by unique_ptr, so a Pool
// pointer from Find survives the adding of other keys and ends when its own key is cleared.
template <class TKey, class TValue>
class PoolManager {
 public:
  using Pool = ObjectPool<TValue>;
  using Callback = typename Pool::Callback;
  using CreatObjectFun = std::function<void(const TKey&, Callback)>;
  using DestroyObjectFun = std::function<void(const TKey&, TValue)>;

  PoolManager(CreatObjectFun c, DestroyObjectFun d) : creatFun(std::move(c)), destroyFun(std::move(d)) {}
  PoolManager(const PoolManager&) = delete;
  PoolManager& operator=(const PoolManager&) = delete;

  // Pools made from now on get this limit; existing ones keep theirs.
  void SetMaxLimit(int v) { maxLimit = v; }

  // The methods below call this only after Find returned null: assigning over an existing pool
  // would drop its idle objects without telling destroyFun. The key is captured by copy, so the
  // wrappers don't depend on the caller's argument.
  Pool& AddPool(const TKey& key) {
    auto pool = std::make_unique<Pool>(
        [this, key](Callback cb) {
          if (creatFun) {
            creatFun(key, std::move(cb));
          } else if (cb) {
            cb(TValue{});
          }
        },
        [this, key](TValue v) {
          if (destroyFun) destroyFun(key, std::move(v));
        });
    pool->SetMaxLimit(maxLimit);
    Pool& ref = *pool;
    pools[key] = std::move(pool);
    return ref;
  }

  TValue Get(const TKey& key) {
    Pool* pool = Find(key);
    if (!pool) {
      if (!creatFun) return TValue{};
      pool = &AddPool(key);
    }
    return pool->Get();
  }

  void GetAsync(const TKey& key, Callback callback) {
    Pool* pool = Find(key);
    if (!pool) {
      if (!creatFun) {
        if (callback) callback(TValue{});
        return;
      }
      pool = &AddPool(key);
    }
    pool->GetAsync(std::move(callback));
  }

  void Add(const TKey& key, TValue value) {
    Pool* pool = Find(key);
    // Needs no creator: a manager can store values that were made elsewhere.
    if (!pool) pool = &AddPool(key);
    pool->Add(std::move(value));
  }

  void Clear(const TKey& key) {
    auto it = pools.find(key);
    if (it == pools.end()) return;
    // The pool leaves the map before destroyFun runs, so a destroyer that calls Add for the same
    // key gets a new pool instead of changing the one being emptied.
    std::unique_ptr<Pool> pool = std::move(it->second);
    pools.erase(it);
    pool->Clear();
  }

  void ClearAll() {
    // Same order as in Clear: pools that a destroyer makes meanwhile go into the emptied map and
    // stay.
    auto all = std::move(pools);
    pools.clear();
    for (auto& [key, pool] : all) pool->Clear();
  }

  Pool* Find(const TKey& key) {
    auto it = pools.find(key);
    return it == pools.end() ? nullptr : it->second.get();
  }
  size_t PoolCount() const { return pools.size(); }

 private:
  int maxLimit = INT_MAX;
  std::unordered_map<TKey, std::unique_ptr<Pool>> pools;
  CreatObjectFun creatFun;
  DestroyObjectFun destroyFun;
};

}  // namespace TarvoBasic::Common
