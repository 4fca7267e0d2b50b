// The bridge to the Android Java side, shaped like JNI: static calls of a class's method
// by name with at most one string argument, returning nothing, a bool, an int, a string or
// an object; calls on such an object; and (NativeMessages.h) messages from the native side
// to scene objects. What answers is a JavaNative; the default one has no methods at all.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class JavaObject;

enum class JavaReturn { Void, Bool, Int, String, Object };

// One call as the native side sees it.
struct JavaCall {
  std::string className;  // the class called, or the class of the object called
  uint64_t instance = 0;  // 0 for a static call
  std::string method;
  std::optional<std::string> arg;
  JavaReturn returns = JavaReturn::Void;
  // "Class.method(arg)" for log lines.
  std::string Describe() const;
};

// A reference to a Java object handed out by the native side; the null object calls nothing.
class JavaObject {
 public:
  JavaObject() = default;
  JavaObject(std::string className, uint64_t handle) : className_(std::move(className)), handle_(handle) {}

  bool IsNull() const { return handle_ == 0; }
  const std::string& ClassName() const { return className_; }
  uint64_t Handle() const { return handle_; }
  bool operator==(const JavaObject&) const = default;

  // R is void, bool, int32_t, std::string or JavaObject.
  template <class R = void>
  R Call(std::string_view method) const {
    return Do<R>(method, std::nullopt);
  }
  template <class R = void>
  R Call(std::string_view method, std::string_view arg) const {
    return Do<R>(method, std::string(arg));
  }

 private:
  template <class R>
  R Do(std::string_view method, std::optional<std::string> arg) const;
  std::string className_;
  uint64_t handle_ = 0;
};

// What a call answered; monostate when there is no answer (the caller gets the default).
using JavaValue = std::variant<std::monostate, bool, int32_t, std::string, JavaObject>;

// The native side. Calls arrive on the main thread.
class JavaNative {
 public:
  virtual ~JavaNative() = default;
  virtual JavaValue Call(const JavaCall& call) = 0;
};

// No native code: every call logs "no native method" and answers the default
// (false, 0, an empty string, the null object).
class NoJavaNative : public JavaNative {
 public:
  JavaValue Call(const JavaCall& call) override;
};

class JavaBridge {
 public:
  // Makes `native` the side that answers; null restores NoJavaNative.
  static void UseNative(std::unique_ptr<JavaNative> native);
  static JavaNative& Native();
  // Sends `call` to the native side and checks the answer against the kind asked for.
  static JavaValue Invoke(const JavaCall& call);
};

// A Java class by its full name, for static calls.
class JavaClass {
 public:
  explicit JavaClass(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  template <class R = void>
  R CallStatic(std::string_view method) const {
    return Do<R>(method, std::nullopt);
  }
  template <class R = void>
  R CallStatic(std::string_view method, std::string_view arg) const {
    return Do<R>(method, std::string(arg));
  }

 private:
  template <class R>
  R Do(std::string_view method, std::optional<std::string> arg) const;
  std::string name_;
};

// ---- templates ----

namespace java_detail {

template <class R>
constexpr JavaReturn ReturnOf() {
  if constexpr (std::is_void_v<R>)
    return JavaReturn::Void;
  else if constexpr (std::is_same_v<R, bool>)
    return JavaReturn::Bool;
  else if constexpr (std::is_same_v<R, int32_t>)
    return JavaReturn::Int;
  else if constexpr (std::is_same_v<R, std::string>)
    return JavaReturn::String;
  else {
    static_assert(std::is_same_v<R, JavaObject>,
                  "Java calls return void, bool, int32_t, std::string or JavaObject");
    return JavaReturn::Object;
  }
}

// Builds the call, runs it and unpacks the answer (Invoke has already checked its kind).
template <class R>
R Run(std::string className, uint64_t instance, std::string_view method, std::optional<std::string> arg) {
  JavaCall call{std::move(className), instance, std::string(method), std::move(arg), ReturnOf<R>()};
  JavaValue value = JavaBridge::Invoke(call);
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    if (R* v = std::get_if<R>(&value)) return std::move(*v);
    return R{};
  }
}

// The null object answers the default without reaching the native side.
void LogNullObjectCall(std::string_view method);

}  // namespace java_detail

template <class R>
R JavaClass::Do(std::string_view method, std::optional<std::string> arg) const {
  return java_detail::Run<R>(name_, 0, method, std::move(arg));
}

template <class R>
R JavaObject::Do(std::string_view method, std::optional<std::string> arg) const {
  if (!IsNull()) return java_detail::Run<R>(className_, handle_, method, std::move(arg));
  java_detail::LogNullObjectCall(method);
  if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace engine
