/*
 * Passes actions from other threads to the main thread through a mutex-guarded queue that Update
 * drains.
 */
#include "game/ads/center/MSynchronizationContext.h"

namespace TarvoBasic::AD {

MSynchronizationContext& MSynchronizationContext::Instance() {
  static MSynchronizationContext instance;
  return instance;
}

void MSynchronizationContext::Post(std::function<void(void*)> callback, void* state) {
  Post([callback = std::move(callback), state] { callback(state); });
}

void MSynchronizationContext::Post(std::function<void()> action) {
  if (OnMainThread()) {
    action();
    return;
  }
  std::lock_guard g(lock);
  queue.push(std::move(action));
}

void MSynchronizationContext::Update() {
  for (;;) {
    std::function<void()> a;
    {
      std::lock_guard g(lock);
      if (queue.empty()) return;
      a = std::move(queue.front());
      queue.pop();
    }
    // Called with the lock released, so other threads can post while the action runs; the loop
    // picks up what they add.
    a();
  }
}

}  // namespace TarvoBasic::AD
