// The handlers one native SDK call answers to, keyed by EventType. Each handler arity (none
// up to four arguments) has its own table; a key holds an ordered list that runs as one
// combined handler. Handlers are called with const references to the given arguments.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sdk/EventType.h"

namespace TJ {

class CallbackInfo {
 public:
  template <class... Args>
  using HandlerOf = std::function<void(const Args&...)>;
  using Handler = HandlerOf<>;

  // The key's combined handler of that arity (a snapshot of its list); empty when none.
  // Get<>(key) for handlers without arguments, Get<std::string>(key) for one text argument.
  template <class... Args>
  HandlerOf<Args...> Get(EventType key) const {
    std::vector<std::any> list = ListOf(sizeof...(Args), key);
    if (list.empty()) return {};
    return [list, key](const Args&... args) { RunList<Args...>(list, key, args...); };
  }
  // Replaces the key's handlers of that arity with `handler`.
  template <class... Args, class F>
  void Set(EventType key, F&& handler) {
    auto& list = Table(sizeof...(Args))[key];
    list.clear();
    list.emplace_back(HandlerOf<Args...>(std::forward<F>(handler)));
  }
  // Combines `handler` after the key's existing handlers of that arity.
  template <class... Args, class F>
  void Add(EventType key, F&& handler) {
    Table(sizeof...(Args))[key].emplace_back(HandlerOf<Args...>(std::forward<F>(handler)));
  }
  // Calls every handler of the key whose arguments are `Args`, in order. A handler that
  // throws is logged and the rest still run; nothing happens for a key without handlers.
  template <class... Args>
  void Run(EventType key, const Args&... args) const {
    RunList<Args...>(ListOf(sizeof...(Args), key), key, args...);
  }

  // A new set holding copies of this set's tables.
  std::shared_ptr<CallbackInfo> Clone() const { return std::make_shared<CallbackInfo>(*this); }

 private:
  static constexpr size_t kMaxArity = 4;
  using TableType = std::map<EventType, std::vector<std::any>>;

  TableType& Table(size_t arity) {
    static_assert(kMaxArity == 4);
    return tables_.at(arity);
  }
  std::vector<std::any> ListOf(size_t arity, EventType key) const;

  template <class... Args>
  static void RunList(const std::vector<std::any>& list, EventType key, const Args&... args) {
    static_assert(sizeof...(Args) <= kMaxArity, "handlers take at most four arguments");
    for (const std::any& entry : list) {
      const auto* handler = std::any_cast<HandlerOf<Args...>>(&entry);
      if (!handler) {
        ReportMismatch(key, sizeof...(Args));
        continue;
      }
      Guarded(key, [&] { (*handler)(args...); });
    }
  }
  static void Guarded(EventType key, const std::function<void()>& call);
  static void ReportMismatch(EventType key, size_t arity);

  // Index = arity: the tables of handlers without arguments, with one, ... with four.
  std::array<TableType, kMaxArity + 1> tables_;
};

}  // namespace TJ
