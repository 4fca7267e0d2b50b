#include "sdk/StatisticsManager.h"

#include <string>

#include "engine/log/Log.h"

namespace {
// Stands in for the channel log until the game's logging front is available here.
void LogOnChannel(std::string_view text, uint32_t /*channel*/) {
  engine::Log::Info("[Statistics]" + std::string(text));
}
}  // namespace

void StatisticsManager::Send(std::string_view eventName) {
  if (InformationCollection::ICMgr* mgr = iCMgr.Get())
    mgr->SendEvent(std::string(eventName), InformationCollection::IcSdkEnum::All);
  LogOnChannel(eventName, kStatisticsChannel);
}
