// Carries work posted from ad-network threads to the main thread: Post runs at once on
// the thread that first touched Instance() (the main thread), otherwise it queues for Update.
#pragma once

#include <functional>
#include <mutex>
#include <queue>
#include <thread>

namespace TarvoBasic::AD {

class MSynchronizationContext {
 public:
  static MSynchronizationContext& Instance();

  void Post(std::function<void(void*)> callback, void* state);
  void Post(std::function<void()> action);
  // Runs queued work in posting order until the queue is empty.
  void Update();

  bool OnMainThread() const { return std::this_thread::get_id() == mainThreadId; }

 private:
  MSynchronizationContext() : mainThreadId(std::this_thread::get_id()) {}
  std::thread::id mainThreadId;
  std::mutex lock;
  std::queue<std::function<void()>> queue;
};

}  // namespace TarvoBasic::AD
