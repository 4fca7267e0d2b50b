#include "game/core/CommonTool.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include <glm/geometric.hpp>

namespace TarvoBasic::Common {

const std::string& CommonTool::GetMachineID() {
  if (__MachineID.empty()) __MachineID = GetMD5String(DeviceUniqueIdentifier());
  return __MachineID;
}

std::string CommonTool::GetMD5String(std::string_view strText) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(strText.data(), strText.size(), digest, &size, EVP_md5(), nullptr)) return {};
  std::string hex;
  hex.reserve(size * 2);
  char buf[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", digest[i]);
    hex += buf;
  }
  return hex;
}

std::string CommonTool::DeviceUniqueIdentifier() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  return {};
}

glm::vec3 CommonTool::PointOfLineAndPlane(const glm::vec3& point, const glm::vec3& direct,
                                          const glm::vec3& planeNormal, const glm::vec3& planePoint) {
  float length = glm::length(direct);
  if (length <= 0 || !std::isfinite(length)) return point;
  glm::vec3 d = direct / length;
  float along = glm::dot(d, planeNormal);
  if (std::abs(along) < 1e-6f) return point;
  float t = glm::dot(planePoint - point, planeNormal) / along;
  return point + d * t;
}

}  // namespace TarvoBasic::Common
