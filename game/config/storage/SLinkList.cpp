/*
 * Reports a looping key chain from outside the list template, whose header therefore needs no
 * logging include.
 */
#include "game/config/storage/SLinkList.h"

#include "engine/log/Log.h"

namespace TarvoBasic::Common {

void ReportBrokenChain(const std::string& listKey, const std::string& at) {
  engine::Log::Error("SLinkList " + listKey + " links back to " + at + "; the rest of the chain is ignored");
}

}  // namespace TarvoBasic::Common
