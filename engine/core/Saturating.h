// Integer arithmetic that stops at the type's limits instead of overflowing. Stored and
// remote numbers may sit anywhere in their type's range (an edited save, a hostile
// answer); adding a reward to them must give the nearest representable value, never
// undefined behaviour or a wrapped sign.
#pragma once

#include <limits>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
constexpr T SaturatingAdd(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>)
    return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  return std::numeric_limits<T>::max();
}

template <class T>
constexpr T SaturatingSub(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>)
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return std::numeric_limits<T>::min();
}

template <class T>
constexpr T SaturatingMul(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>)
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  return std::numeric_limits<T>::max();
}

// `v` as a T, clamped to T's range (a wide stored or computed value into a narrow field).
template <class T, class U>
constexpr T SaturatingCast(U v) {
  static_assert(std::is_integral_v<T> && std::is_integral_v<U>);
  if (std::cmp_less(v, std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (std::cmp_greater(v, std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

}  // namespace engine
