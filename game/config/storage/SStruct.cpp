/*
 * Logs a member whose type cannot be stored; reading continues with the next member.
 */
#include "game/config/storage/SStruct.h"

#include "engine/log/Log.h"

namespace TarvoBasic::Common {

void ReportUnsupportedMember(const std::string& name) { engine::Log::Error(name + " no suppot!"); }

}  // namespace TarvoBasic::Common
