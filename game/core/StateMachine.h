// A keyed state machine with at most one current state. States carry their own id and
// hooks (enter, update, end, clear); the machine refers to them and never owns them, so a
// state must outlive its machine or be removed first. Main thread. A hook may switch the
// machine: the switch is complete when GoState returns.
#pragma once

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/TextFormat.h"
#include "game/core/XDebug.h"

namespace TarvoBasic::Common {

template <class T>
class StateMachine;

// A key enumeration that offers `EnumName(value)` (found next to the enumeration) is
// logged by name, as a reader of the log knows its states; other keys as text.
template <class T>
concept NamedStateKey = std::is_enum_v<T> && requires(T v) {
  { EnumName(v) } -> std::convertible_to<std::string_view>;
};
template <class T>
std::string StateKeyText(const T& id) {
  if constexpr (NamedStateKey<T>) {
    return std::string(std::string_view(EnumName(id)));
  } else {
    return ToText(id);
  }
}

template <class T>
class StateBase {
 public:
  explicit StateBase(T id) : Id(std::move(id)) {}
  virtual ~StateBase() = default;

  virtual void OnEnter() {}
  virtual void OnUpdate() {}
  virtual void OnEnd() {}
  virtual void OnClear() {}

  StateMachine<T>* Machine = nullptr;
  const T Id;
};

template <class TKey>
class StateMachine {
 public:
  using State = StateBase<TKey>;

  void AddState(State* state) {
    if (!state) return;
    if (Find(state->Id)) {
      XDebug::LogError("StateMachine Contains State:" + StateKeyText(state->Id), 0x40000);
      return;
    }
    state->Machine = this;
    stateDic.push_back(state);
  }

  void RemoveState(State* state) {
    if (state) RemoveState(state->Id);
  }
  void RemoveState(const TKey& id) {
    auto it = std::find_if(stateDic.begin(), stateDic.end(), [&](State* s) { return s->Id == id; });
    if (it == stateDic.end()) return;
    if (curState == *it) curState = nullptr;
    stateDic.erase(it);
  }

  // OnClear on every state in the order they were added; no OnEnd.
  void Clear() {
    auto states = std::move(stateDic);
    stateDic.clear();
    curState = nullptr;
    for (State* s : states) s->OnClear();
  }

  void OnUpdate() {
    if (curState) curState->OnUpdate();
  }

  void GoState(const TKey& id) {
    State* next = Find(id);
    if (!next) {
      XDebug::LogError("StateMachine no state:" + StateKeyText(id), 1);
      return;
    }
    if (curState && curState->Id == id) return;
    if (curState) curState->OnEnd();
    curState = next;
    next->OnEnter();
  }

  void ResetState() { curState = nullptr; }

  TKey StateId() const { return curState ? curState->Id : TKey{}; }
  State* CurState() const { return curState; }
  State* Find(const TKey& id) const {
    for (State* s : stateDic)
      if (s->Id == id) return s;
    return nullptr;
  }
  size_t Count() const { return stateDic.size(); }

 private:
  std::vector<State*> stateDic;  // in the order added; machines hold a handful of states
  State* curState = nullptr;
};

}  // namespace TarvoBasic::Common
