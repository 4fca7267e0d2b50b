// Switches on the library channels, named as the game names them, for one test, and
// puts the previous channel mask back afterwards.
#pragma once

#include <cstdint>

#include "game/core/XDebug.h"
#include "game/net/ChannelLog.h"

namespace test {

class LibraryChannels {
 public:
  LibraryChannels() : previous_(XDebug::curState) {
    XDebug::AddKeyInfo(TarvoBasic::Common::LogChannel::Net, "net");
    XDebug::AddKeyInfo(TarvoBasic::Common::LogChannel::Sys, "sys");
    XDebug::SetLogActive(0xFFFFFFFFu);
  }
  ~LibraryChannels() { XDebug::SetLogActive(previous_); }
  LibraryChannels(const LibraryChannels&) = delete;
  LibraryChannels& operator=(const LibraryChannels&) = delete;

 private:
  uint32_t previous_;
};

}  // namespace test
