/*
 * Stands in for the Java side with a map from an exact class and method name pair to a function.
 * Call logs the request, then looks up that pair and runs the function found, while Post feeds the
 * same message queue that real senders use.
 */
#include "engine/platform/RecordingJavaNative.h"

#include "engine/platform/NativeMessages.h"

namespace engine {

void RecordingJavaNative::On(std::string className, std::string method, Answer answer) {
  // Registering the same pair again replaces the earlier answer.
  answers_[{std::move(className), std::move(method)}] = std::move(answer);
}

void RecordingJavaNative::Returns(std::string className, std::string method, JavaValue value) {
  On(std::move(className), std::move(method), [value](const JavaCall&) { return value; });
}

JavaObject RecordingJavaNative::NewObject(std::string className) {
  // Handles count up from 1 within one recorder, so its objects stay distinct.
  return JavaObject(std::move(className), nextHandle_++);
}

void RecordingJavaNative::Post(std::string objectName, std::string method, std::string message) {
  NativeMessages::Send(std::move(objectName), std::move(method), std::move(message));
}

JavaValue RecordingJavaNative::Call(const JavaCall& call) {
  // Recorded before the answer runs, so an answer that inspects calls finds its own call there,
  // ahead of nested ones.
  calls.push_back(call);
  auto it = answers_.find({call.className, call.method});
  return it == answers_.end() ? JavaValue{} : it->second(call);
}

std::vector<JavaCall> RecordingJavaNative::CallsOf(std::string_view method) const {
  std::vector<JavaCall> out;
  for (const JavaCall& c : calls)
    if (c.method == method) out.push_back(c);
  return out;
}

}  // namespace engine
