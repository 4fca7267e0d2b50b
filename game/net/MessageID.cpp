#include "net/MessageID.h"

#include "engine/platform/DeviceId.h"
#include "engine/platform/Digest.h"

namespace Tarvo::Base {

const std::string& MachineID() {
  static const std::string id = engine::Md5Hex(engine::DeviceId());
  return id;
}

}  // namespace Tarvo::Base
