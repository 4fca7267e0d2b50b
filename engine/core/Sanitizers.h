// Whether this build runs under AddressSanitizer, on either compiler (GCC defines
// __SANITIZE_ADDRESS__, clang answers __has_feature): code with allocators of its own
// steps aside so that the sanitizer sees every object.
#pragma once

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace engine
