#include "game/shell/LogHelper.h"

#include "game/core/XDebug.h"

void LogHelper::Init() {
  // The developer channels are named after their keys: they belong to no one in this build.
  XDebug::AddKeyInfo(Dev1, "1");
  XDebug::AddKeyInfo(Dev2, "2");
  XDebug::AddKeyInfo(Dev3, "3");
  XDebug::AddKeyInfo(Statistics, "Statistics");
  XDebug::AddKeyInfo(Net, "net");
  XDebug::AddKeyInfo(CLIENT_HOT, "c_hot");
  XDebug::AddKeyInfo(SYS, "sys");
  XDebug::SetLogActive(ALLLOG);
}

void LogHelper::OnGameOver() { XDebug::SafeReleaseWriteOut(); }
