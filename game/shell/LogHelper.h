// The game's log channels: each key is a bit mask of XDebug, registered with its name at
// start-up, when every channel is switched on.
#pragma once

#include <cstdint>

class LogHelper {
 public:
  // Three personal developer channels.
  static constexpr uint32_t Dev1 = 1;
  static constexpr uint32_t Dev2 = 2;
  static constexpr uint32_t Dev3 = 3;
  static constexpr uint32_t Statistics = 4;
  static constexpr uint32_t Net = 65536;
  static constexpr uint32_t CLIENT_HOT = 131072;
  static constexpr uint32_t SYS = 262144;
  static constexpr uint32_t NOLOG = 0;
  static constexpr uint32_t ALLLOG = 4294967295u;

  static void Init();
  // Releases the log file writer.
  static void OnGameOver();
};
