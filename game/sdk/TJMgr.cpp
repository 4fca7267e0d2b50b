/*
 * Wraps each event in a GSA::Param and passes it to GSA::Api::Event; the key or event name becomes
 * the id, and only the dictionary overload fills dic.
 */
#include "game/sdk/TJMgr.h"

#include "engine/log/Log.h"
#include "game/sdk/GSA.h"

namespace TJ {

void TJMgr::SendEvent(const std::string& key) {
  engine::Log::Info("tjEvenet***" + key);
  GSA::Param param;
  param.id = key;
  GSA::Api::Event(param);
}

void TJMgr::SendEvent(const std::string& key, const std::string& /*value*/) {
  GSA::Param param;
  param.id = key;
  GSA::Api::Event(param);
}

void TJMgr::SendEvent(const std::string& eventName, const InformationCollection::EventDict& dict) {
  GSA::Param param;
  param.id = eventName;
  param.dic = dict;
  GSA::Api::Event(param);
}

}  // namespace TJ
