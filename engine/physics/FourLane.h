// Whether this CPU has the trigger world's four-at-a-time paths (SSE2). Without them the
// world takes the plain ones, which decide exactly alike.
#pragma once

namespace engine::physics {

inline constexpr bool kFourLane =
#if defined(__SSE2__)
    true;
#else
    false;
#endif

}  // namespace engine::physics
