/*
 * Sends message errors to the Net channel, which keeps ChannelLog.h out of JsonMessage.h.
 */
#include "game/net/JsonMessage.h"

#include "game/net/ChannelLog.h"

namespace TarvoBasic::Common {

void LogMessageError(const std::string& text) { ChannelLogError(LogChannel::Net, text); }

}  // namespace TarvoBasic::Common
