// A factory of pooled scene components keyed by resource key: spawning takes an idle
// object of that key (or instantiates its object template), recycling gives it back (an
// object beyond 1000 idle ones of a key is destroyed). ObjectList and ActiveList name the
// objects handed out and not yet given back; entries read empty once their object is gone.
// Discarding the factory destroys its idle objects. A factory made with ListOrder::Any
// gives back in constant time (the last entry takes the freed place), for objects counted by
// the thousand whose list order nobody reads.
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/object/GameObject.h"
#include "game/core/PoolManager.h"
#include "game/core/XDebug.h"

// A component that remembers the resource key it was made from.
template <class T>
concept PooledResource = std::derived_from<T, engine::Component> && requires(T& t) {
  { t.ResPath } -> std::convertible_to<std::string>;
  t.ResPath = std::string();
};

enum class ListOrder { Kept, Any };

template <PooledResource T>
class MonoFactoryBase {
 public:
  using Item = engine::Ref<T>;

  explicit MonoFactoryBase(ListOrder order = ListOrder::Kept)
      : order_(order),
        m_PoolManager([this](const std::string& key, auto cb) { ObjectCreatFunc(key, std::move(cb)); },
                      [this](const std::string& key, Item obj) { ObjectDestroyFunc(key, obj); }) {
    m_PoolManager.SetMaxLimit(1000);
  }
  ~MonoFactoryBase() { m_PoolManager.ClearAll(); }
  MonoFactoryBase(const MonoFactoryBase&) = delete;
  MonoFactoryBase& operator=(const MonoFactoryBase&) = delete;

  // How an object of a key is made when none is idle: from its template, unless set.
  using Maker = std::function<engine::GameObject*(const std::string& key)>;
  void SetMaker(Maker maker) { maker_ = std::move(maker); }

  void ObjectCreatFunc(const std::string& key, const std::function<void(Item)>& callback) {
    engine::GameObject* go = maker_ ? maker_(key) : engine::Templates::Instantiate(key);
    if (!go) return;
    T* component = go->GetComponent<T>();
    if (!component) component = go->GetComponentInChildren<T>(true);
    if (callback && component) callback(Item(component));
  }

  void ObjectDestroyFunc(const std::string& /*key*/, Item obj) {
    if (T* t = obj.Get()) engine::Destroy(&t->GetGameObject());
  }

  T* SpawnObject(const std::string& path, bool active) {
    T* obj = Take(path);
    if (!obj) return nullptr;
    obj->ResPath = path;
    obj->GetGameObject().SetActive(active);
    if (order_ == ListOrder::Any) at_[obj->Handle().index] = ObjectList.size();
    ObjectList.push_back(Item(obj));
    ActiveList.push_back(Item(obj));
    return obj;
  }

  T* SpawnObject(const std::string& path, const glm::vec3& position) {
    T* obj = SpawnObject(path, true);
    if (!obj) return nullptr;
    obj->GetTransform().SetPosition(position);
    obj->GetGameObject().SetActive(true);
    return obj;
  }

  // Gives `obj` back to the pool of `path`. An object not handed out (given back already,
  // or never this factory's) is logged and left alone: pooled twice, it would later go to
  // two owners at once.
  void Recycle(const std::string& path, T* obj) {
    if (!obj) return;
    const engine::ObjectHandle handle = obj->Handle();
    const bool listed = order_ == ListOrder::Any ? UnlistAt(handle) : Unlist(ObjectList, handle);
    if (!listed) {
      XDebug::LogWarning("MonoFactoryBase Recycle: " + path + " object " + obj->GetGameObject().Name() +
                             " was not handed out by this factory",
                         kLogChannel);
      return;
    }
    if (order_ == ListOrder::Kept) Unlist(ActiveList, handle);
    m_PoolManager.Add(path, Item(obj));
    if (!obj->IsDestroying()) obj->GetGameObject().SetActive(false);
  }

  // Destroys every idle object and every object still handed out. ActiveList keeps its
  // (now empty) entries: the owner discards the factory after this.
  void ClearAll() {
    m_PoolManager.ClearAll();
    for (Item& item : ObjectList) {
      if (T* t = item.Get()) engine::Destroy(&t->GetGameObject());
    }
    ObjectList.clear();
    at_.clear();
  }

  std::vector<Item> ObjectList;
  std::vector<Item> ActiveList;
  static constexpr uint32_t kLogChannel = 0x40000;

 private:
  // Drops the one entry naming `handle` (a live object is listed once), comparing handles
  // only: these lists hold every escort, shadow and skin of a full arena.
  static bool Unlist(std::vector<Item>& list, const engine::ObjectHandle& handle) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&handle](const Item& item) { return item.Handle() == handle; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
  }

  // The same for ListOrder::Any, where both lists hold the same objects in the same order.
  bool UnlistAt(const engine::ObjectHandle& handle) {
    const auto it = at_.find(handle.index);
    if (it == at_.end()) return false;
    const size_t i = it->second;
    at_.erase(it);
    if (i >= ObjectList.size() || ObjectList[i].Handle() != handle) return false;
    const size_t last = ObjectList.size() - 1;
    if (i != last) {
      ObjectList[i] = ObjectList[last];
      ActiveList[i] = ActiveList[last];
      // An entry left by an object destroyed elsewhere may share its slot with a live one.
      if (auto moved = at_.find(ObjectList[i].Handle().index); moved != at_.end() && moved->second == last)
        moved->second = i;
    }
    ObjectList.pop_back();
    ActiveList.pop_back();
    return true;
  }

  // An idle object destroyed behind the pool's back reads empty: skip it and take the next.
  T* Take(const std::string& path) {
    for (;;) {
      auto* pool = m_PoolManager.Find(path);
      bool hadIdle = pool && pool->Count() > 0;
      if (T* t = m_PoolManager.Get(path).Get(); t && !t->IsDestroying()) return t;
      if (!hadIdle) return nullptr;
    }
  }

  ListOrder order_;
  Maker maker_;
  std::unordered_map<uint32_t, size_t> at_;  // ListOrder::Any: list position by registry slot
  TarvoBasic::Common::PoolManager<std::string, Item> m_PoolManager;
};
