#include "net/ChannelLog.h"

#include <string>

#include "engine/log/Log.h"

namespace TarvoBasic::Common {
namespace {

std::string Line(uint32_t channel, std::string_view text) {
  const char* name = channel == LogChannel::Net ? "net" : channel == LogChannel::Sys ? "sys" : "NoName";
  std::string line = "[";
  line += name;
  line += "]";
  line += text;
  return line;
}

}  // namespace

void ChannelLogError(uint32_t channel, std::string_view text) { engine::Log::Error(Line(channel, text)); }
void ChannelLog(uint32_t channel, std::string_view text) { engine::Log::Info(Line(channel, text)); }

}  // namespace TarvoBasic::Common
