// A native side for tests: records every call, answers from a table of canned values
// or functions, and can answer asynchronously by posting native messages.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace engine {

class RecordingJavaNative : public JavaNative {
 public:
  using Answer = std::function<JavaValue(const JavaCall&)>;

  // Answers calls of `method` on `className` (static, or on its objects) with `answer`.
  void On(std::string className, std::string method, Answer answer);
  // The same with a fixed value.
  void Returns(std::string className, std::string method, JavaValue value);
  // An object of `className` for a static method to hand out.
  JavaObject NewObject(std::string className);
  // Sends a message as native code would (delivered on the next frame's input step).
  static void Post(std::string objectName, std::string method, std::string message);

  // Recorded and answered; a call without an answer gets the default, silently.
  JavaValue Call(const JavaCall& call) override;

  // The recorded calls of `method`, in order.
  std::vector<JavaCall> CallsOf(std::string_view method) const;

  std::vector<JavaCall> calls;

 private:
  std::map<std::pair<std::string, std::string>, Answer> answers_;
  uint64_t nextHandle_ = 1;
};

}  // namespace engine
