/*
 * Holds the parts of the handler table that need no template. Run and Get fetch a list through
 * ListOf; RunList then passes each handler whose type fits to Guarded and the others to
 * ReportMismatch.
 */
#include "game/sdk/CallbackInfo.h"

#include <exception>

#include "engine/log/Log.h"

namespace TJ {

std::vector<std::any> CallbackInfo::ListOf(size_t arity, EventType key) const {
  if (arity > kMaxArity) return {};
  const TableType& table = tables_[arity];
  auto it = table.find(key);
  // The list is returned as a copy, so a handler may add or replace handlers of the same key while
  // the list runs.
  return it == table.end() ? std::vector<std::any>{} : it->second;
}

void CallbackInfo::Guarded(EventType key, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("exception in a ") + EventTypeName(key) + " handler: " + e.what());
  } catch (...) {
    engine::Log::Error(std::string("exception of an unknown kind in a ") + EventTypeName(key) + " handler");
  }
}

void CallbackInfo::ReportMismatch(EventType key, size_t arity) {
  engine::Log::Error(std::string("a ") + EventTypeName(key) + " handler of " + std::to_string(arity) +
                     " argument(s) takes other argument types; skipped");
}

}  // namespace TJ
