// The game's synchronous event bus: receivers are typed callbacks registered per event
// id; a dispatch calls, in registration order, every receiver of that id registered for
// exactly the payload's type. Main thread only.
//
// Delivery walks the live receiver list and re-reads its length at every step: a receiver
// added during a delivery of its id is called in that delivery, and removing a receiver
// during a delivery moves the ones behind it up (the next one is passed over). An exception
// thrown by a receiver propagates to the publisher.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/core/Boxed.h"

namespace EventDispatchSync {

class Dispatcher {
 public:
  template <class T>
  using Action = engine::Delegate<void(T)>;

  class IReceiver {
   public:
    virtual ~IReceiver() = default;
    virtual bool IsType(const std::type_info& type) const = 0;
    // Untyped delivery: the receiver unboxes `data` to its own type.
    virtual void Invoke(const Boxed& data) = 0;
  };

  template <class T>
  class Receiver : public IReceiver {
   public:
    explicit Receiver(Action<T> receiver) : mReceiver(std::move(receiver)) {}

    bool IsType(const std::type_info& type) const override { return type == typeid(T); }

    template <class U = T>
    requires(!std::is_same_v<U, Boxed>) void Invoke(const U& data) { Call(data); }
    void Invoke(const Boxed& data) override {
      if constexpr (std::is_same_v<T, Boxed>) {
        Call(data);
      } else {
        Call(data.As<T>());
      }
    }
    void Call(const T& data) {
      if (mReceiver) mReceiver(data);
    }

    bool Equals(const IReceiver* other) const {
      if (!other || !other->IsType(typeid(T))) return false;
      auto* typed = dynamic_cast<const Receiver<T>*>(other);
      return typed && typed->mReceiver == mReceiver;
    }
    bool Equals(const Action<T>& action) const { return action == mReceiver; }

    Action<T> mReceiver;
  };

  template <class T>
  bool RegisterReceiver(int subID, Action<T> action);
  template <class T>
  void UnRegisterReceiver(int subID, const Action<T>& action);
  template <class T>
  void Dispatch(int subID, const T& data);
  // Untyped delivery to every receiver of `id`, each unboxing to its own type; `type` is not consulted.
  void Dispatch(int id, const Boxed& data, const std::type_info& type);

  // The payload type recorded for `id`, or null.
  const std::type_info* GetType(int varEventID) const;
  void Clear();

 private:
  using List = std::vector<std::shared_ptr<IReceiver>>;
  std::unordered_map<int, List> mReceiverDic;
  std::unordered_map<int, const std::type_info*> mReceiverTypeDic;
};

// The process-wide bus the game talks to.
class EventDispatch {
 public:
  template <class T>
  static bool RegisterReceiver(int subID, Dispatcher::Action<T> action) {
    return mDispatcher().RegisterReceiver<T>(subID, std::move(action));
  }
  template <class T>
  static void UnRegisterReceiver(int subID, const Dispatcher::Action<T>& action) {
    mDispatcher().UnRegisterReceiver<T>(subID, action);
  }
  template <class T>
  static void Dispatch(int subID, const T& data) {
    mDispatcher().Dispatch<T>(subID, data);
  }
  static const std::type_info* GetType(int varEventID) { return mDispatcher().GetType(varEventID); }
  static void Clear() { mDispatcher().Clear(); }

  static Dispatcher& mDispatcher() {
    static Dispatcher dispatcher;
    return dispatcher;
  }
};

// A reusable payload object: one default-made T shared by every publisher.
template <class T>
class SharedValue {
 public:
  virtual ~SharedValue() = default;
  static T& sData() {
    if (!t) t = std::make_unique<T>();
    return *t;
  }

 protected:
  static inline std::unique_ptr<T> t;
};

template <class T>
class EventData : public SharedValue<T> {
 public:
  virtual void Clear() {}
};

// For components that register and unregister their handlers as a group.
class IReceiverHandler {
 public:
  virtual ~IReceiverHandler() = default;
  virtual void RegisterReceiver() = 0;
  virtual void UnRegisterReceiver() = 0;
};

// ---- templates ----

template <class T>
bool Dispatcher::RegisterReceiver(int subID, Action<T> action) {
  if (!action) return false;
  if (!mReceiverTypeDic.contains(subID)) mReceiverTypeDic[subID] = &typeid(T);
  auto receiver = std::make_shared<Receiver<T>>(std::move(action));
  List& list = mReceiverDic[subID];
  for (auto& r : list) {
    if (receiver->Equals(r.get())) return false;
  }
  list.push_back(std::move(receiver));
  return true;
}

template <class T>
void Dispatcher::UnRegisterReceiver(int subID, const Action<T>& action) {
  auto it = mReceiverDic.find(subID);
  if (it == mReceiverDic.end()) return;
  List& list = it->second;
  for (size_t i = list.size(); i-- > 0;) {
    auto* typed = dynamic_cast<Receiver<T>*>(list[i].get());
    if (typed && typed->Equals(action)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (list.empty()) mReceiverTypeDic.erase(subID);
}

template <class T>
void Dispatcher::Dispatch(int subID, const T& data) {
  for (size_t i = 0;; ++i) {
    // Looked up afresh each step: receivers may register, unregister or clear the bus.
    auto it = mReceiverDic.find(subID);
    if (it == mReceiverDic.end() || i >= it->second.size()) return;
    std::shared_ptr<IReceiver> entry = it->second[i];  // stays alive if it unregisters itself
    if (auto* typed = dynamic_cast<Receiver<T>*>(entry.get())) typed->Call(data);
  }
}

}  // namespace EventDispatchSync
