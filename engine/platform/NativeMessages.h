// Messages from the native side to a named operation of a named scene object. They may
// be sent from any thread; the app delivers them on the main thread once per frame, at
// the input step, to the components of that object that implement INativeMessageReceiver.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class App;

class INativeMessageReceiver {
 public:
  virtual ~INativeMessageReceiver() = default;
  // Runs the operation `method` with `message`; false when this component has no such operation.
  virtual bool OnNativeMessage(std::string_view method, const std::string& message) = 0;
};

class NativeMessages {
 public:
  // Queues a message for the scene object named `objectName`. Safe from any thread.
  static void Send(std::string objectName, std::string method, std::string message);
  // Delivers what is queued, in order, to the current scene (main thread). A message for an
  // object that is not there, or that no component takes, is logged and dropped. Messages
  // sent while delivering wait for the next call.
  static void Deliver();
  static size_t Pending();
  static void Clear();
};

// Registers NativeMessages::Deliver as an Input hook of `app` (once per app); returns the hook id.
int InstallNativeMessageDelivery(App& app);

}  // namespace engine
