/*
 * Delivers boxed payloads to the receivers of an id, finding the list anew at each step because a
 * receiver may change or clear it; the copied pointer keeps a receiver alive while it runs.
 */
#include "game/core/EventDispatch.h"

namespace EventDispatchSync {

void Dispatcher::Dispatch(int id, const Boxed& data, const std::type_info& /*type*/) {
  for (size_t i = 0;; ++i) {
    auto it = mReceiverDic.find(id);
    if (it == mReceiverDic.end() || i >= it->second.size()) return;
    std::shared_ptr<IReceiver> entry = it->second[i];
    if (entry) entry->Invoke(data);
  }
}

const std::type_info* Dispatcher::GetType(int varEventID) const {
  auto it = mReceiverTypeDic.find(varEventID);
  return it == mReceiverTypeDic.end() ? nullptr : it->second;
}

void Dispatcher::Clear() {
  mReceiverDic.clear();
  mReceiverTypeDic.clear();
}

}  // namespace EventDispatchSync
