// The one place where the configuration records log. It writes to the engine log; when
// the game's channel log is in, this is the line to point at its system channel.
#pragma once

#include <string_view>

#include "engine/log/Log.h"

namespace ConfigLog {
inline void Error(std::string_view message) { engine::Log::Error(message); }
}  // namespace ConfigLog
