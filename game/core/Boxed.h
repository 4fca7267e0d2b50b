// A value carried as "any object": the payload of events that send a boxed number, and
// free parameter slots. It is its own type, so a boxed int never reaches an int receiver.
#pragma once

#include <any>
#include <typeinfo>
#include <utility>

class Boxed {
 public:
  Boxed() = default;
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Boxed>) explicit Boxed(T&& value)
      : value_(std::forward<T>(value)) {}

  bool HasValue() const { return value_.has_value(); }
  // The type of the boxed value (typeid(void) when empty).
  const std::type_info& Type() const { return value_.type(); }
  template <class T>
  bool Is() const {
    return value_.type() == typeid(T);
  }
  // Unboxes; a value of another type is an invalid cast (std::bad_any_cast).
  template <class T>
  T As() const {
    return std::any_cast<T>(value_);
  }
  // Unboxes, or returns nullptr when the value is empty or of another type.
  template <class T>
  const T* TryAs() const {
    return std::any_cast<T>(&value_);
  }

 private:
  std::any value_;
};
