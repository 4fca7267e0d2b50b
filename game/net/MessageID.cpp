/*
 * Supplies CommonTool's machine identifier, which DataBase takes as its default Machine value.
 */
#include "game/net/MessageID.h"

#include "game/core/CommonTool.h"

namespace Tarvo::Base {

const std::string& MachineID() { return TarvoBasic::Common::CommonTool::GetMachineID(); }

}  // namespace Tarvo::Base
