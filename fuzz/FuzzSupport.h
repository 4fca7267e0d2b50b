// Shared by the fuzz harnesses: a quiet engine log (a harness runs its input millions of
// times) and the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Log.h"

namespace fuzz {

// Once per process: the log keeps its callbacks but writes nothing to stderr.
inline void QuietLog() {
  static const bool once = [] {
    engine::Log::SetStderrEnabled(false);
    return true;
  }();
  (void)once;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
