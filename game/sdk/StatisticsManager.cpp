/*
 * Sends a named event to the fan-out unfiltered, then logs it whether or not the fan-out still
 * exists.
 */
#include "game/sdk/StatisticsManager.h"

#include <string>

#include "game/core/XDebug.h"

void StatisticsManager::Send(std::string_view eventName) {
  if (InformationCollection::ICMgr* mgr = iCMgr.Get())
    mgr->SendEvent(std::string(eventName), InformationCollection::IcSdkEnum::All);
  XDebug::Log(eventName, kStatisticsChannel);
}
