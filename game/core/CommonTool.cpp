/*
 * Hashes the device identifier on first use and keeps the digest for later calls, and intersects a
 * line with a plane, guarding against degenerate lines.
 */
#include "game/core/CommonTool.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/platform/DeviceId.h"
#include "engine/platform/Digest.h"

namespace TarvoBasic::Common {

const std::string& CommonTool::GetMachineID() {
  if (__MachineID.empty()) __MachineID = GetMD5String(DeviceUniqueIdentifier());
  return __MachineID;
}

std::string CommonTool::GetMD5String(std::string_view strText) { return engine::Md5Hex(strText); }

std::string CommonTool::DeviceUniqueIdentifier() { return engine::DeviceId(); }

glm::vec3 CommonTool::PointOfLineAndPlane(const glm::vec3& point, const glm::vec3& direct,
                                          const glm::vec3& planeNormal, const glm::vec3& planePoint) {
  float length = glm::length(direct);
  if (length <= 0 || !std::isfinite(length)) return point;
  glm::vec3 d = direct / length;
  float along = glm::dot(d, planeNormal);
  if (std::abs(along) < 1e-6f) return point;
  // Signed distance along d, negative when the plane lies behind the point. Point (0,5,0), direct
  // (0,-2,0), normal (0,1,0) and a plane through the origin give along -1, t 5 and (0,0,0).
  float t = glm::dot(planePoint - point, planeNormal) / along;
  return point + d * t;
}

}  // namespace TarvoBasic::Common
