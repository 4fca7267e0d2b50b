/*
 * Routes Java calls to one replaceable JavaNative and guards the type of what comes back. Invoke
 * passes the call on and lets through an answer only if it is empty or of the kind the call asked
 * for; the templates in the header then unpack it, turning an empty answer into the default.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/log/Log.h"

namespace engine {
namespace {

std::unique_ptr<JavaNative>& Slot() {
  static std::unique_ptr<JavaNative> native = std::make_unique<NoJavaNative>();
  return native;
}

bool Matches(const JavaValue& value, JavaReturn kind) {
  switch (kind) {
    case JavaReturn::Void:
      // A void call accepts any answer, since java_detail::Run discards it.
      return true;
    case JavaReturn::Bool:
      return std::holds_alternative<bool>(value);
    case JavaReturn::Int:
      return std::holds_alternative<int32_t>(value);
    case JavaReturn::String:
      return std::holds_alternative<std::string>(value);
    case JavaReturn::Object:
      return std::holds_alternative<JavaObject>(value);
  }
  return false;
}

}  // namespace

std::string JavaCall::Describe() const {
  std::string out = className + "." + method + "(";
  if (arg) out += *arg;
  out += ")";
  // With an argument and an instance this reads like "Foo.bar(x) on object 7".
  if (instance != 0) out += " on object " + std::to_string(instance);
  return out;
}

JavaValue NoJavaNative::Call(const JavaCall& call) {
  Log::Warning("no native method " + call.Describe());
  return {};
}

void JavaBridge::UseNative(std::unique_ptr<JavaNative> native) {
  Slot() = native ? std::move(native) : std::make_unique<NoJavaNative>();
}

JavaNative& JavaBridge::Native() { return *Slot(); }

JavaValue JavaBridge::Invoke(const JavaCall& call) {
  JavaValue value = Native().Call(call);
  // An empty answer passes without a warning here: it means the native side had nothing to return.
  if (std::holds_alternative<std::monostate>(value) || Matches(value, call.returns)) return value;
  Log::Warning("native method " + call.Describe() +
               " answered with a value of another kind; using the default");
  return {};
}

namespace java_detail {
void LogNullObjectCall(std::string_view method) {
  Log::Warning("Java call " + std::string(method) + "() on a null object ignored");
}
}  // namespace java_detail

}  // namespace engine
