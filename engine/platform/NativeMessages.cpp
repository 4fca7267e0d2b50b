/*
 * A single process-wide queue behind a mutex carries messages from the sending threads to the
 * thread that runs the frame hook. Send appends under the lock; Deliver takes the whole batch out
 * and hands it on message by message, resolving each target by name only when its turn comes. An
 * object created or removed by an earlier message in the batch therefore affects the later ones.
 */
#include "engine/platform/NativeMessages.h"

#include <deque>
#include <mutex>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"

namespace engine {
namespace {

struct Message {
  std::string objectName;
  std::string method;
  std::string text;
};

struct Queue {
  std::mutex mutex;
  std::deque<Message> messages;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

void DeliverOne(const Message& m) {
  GameObject* target = Scene::HasCurrent() ? Scene::Current().Find(m.objectName) : nullptr;
  if (!target) {
    Log::Warning("native message " + m.method + " for the missing scene object \"" + m.objectName +
                 "\" dropped");
    return;
  }
  // The receiver call stands left of || so that every receiver on the object runs; with taken
  // first, short-circuiting would stop at the first taker.
  bool taken = false;
  for (INativeMessageReceiver* receiver : target->GetComponents<INativeMessageReceiver>())
    taken = receiver->OnNativeMessage(m.method, m.text) || taken;
  if (!taken)
    Log::Warning("scene object \"" + m.objectName + "\" has no native operation " + m.method +
                 "; message dropped");
}

}  // namespace

void NativeMessages::Send(std::string objectName, std::string method, std::string message) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.messages.push_back({std::move(objectName), std::move(method), std::move(message)});
}

void NativeMessages::Deliver() {
  std::deque<Message> batch;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // Swapping keeps the locked section short and lets receivers run unlocked. A receiver that
    // calls Send would otherwise lock this non-recursive mutex twice; now its message lands in the
    // emptied queue.
    batch.swap(q.messages);
  }
  for (const Message& m : batch) DeliverOne(m);
}

size_t NativeMessages::Pending() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.messages.size();
}

void NativeMessages::Clear() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.messages.clear();
}

int InstallNativeMessageDelivery(App& app) {
  return app.AddHook(FramePhase::Input, &NativeMessages::Deliver);
}

}  // namespace engine
