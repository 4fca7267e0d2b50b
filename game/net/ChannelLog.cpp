/*
 * Forwards to XDebug with the arguments swapped: the channel comes first here, last there.
 */
#include "game/net/ChannelLog.h"

#include "game/core/XDebug.h"

namespace TarvoBasic::Common {

void ChannelLogError(uint32_t channel, std::string_view text) { XDebug::LogError(text, channel); }
void ChannelLog(uint32_t channel, std::string_view text) { XDebug::Log(text, channel); }

}  // namespace TarvoBasic::Common
