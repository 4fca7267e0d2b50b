/*
 * Keeps the channel log's header out of the template-heavy message header.
 */
#include "net/JsonMessage.h"

#include "net/ChannelLog.h"

namespace TarvoBasic::Common {

void LogMessageError(const std::string& text) { ChannelLogError(LogChannel::Net, text); }

}  // namespace TarvoBasic::Common
