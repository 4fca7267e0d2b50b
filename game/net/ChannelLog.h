// One door from the library facilities (storage, net, ads, collision) to the game's
// channel log, so that moving to another log front touches one file.
#pragma once

#include <cstdint>
#include <string_view>

namespace TarvoBasic::Common {

namespace LogChannel {
inline constexpr uint32_t Net = 0x10000;
inline constexpr uint32_t Sys = 0x40000;
}  // namespace LogChannel

// Writes "[channel name]text" as an error when the channel is on (XDebug).
void ChannelLogError(uint32_t channel, std::string_view text);
// Writes "[channel name]text" as an info line when the channel is on.
void ChannelLog(uint32_t channel, std::string_view text);

}  // namespace TarvoBasic::Common
