// Static helpers of the basic library: the device's machine identifier, MD5 text digests
// and the meeting point of a line and a plane.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

namespace TarvoBasic::Common {

class CommonTool {
 public:
  // MD5 of the device's unique identifier, computed once.
  static const std::string& GetMachineID();
  // 32 lower-case hexadecimal digits of the MD5 digest of the text's bytes.
  static std::string GetMD5String(std::string_view strText);
  // Where the line through `point` along `direct` meets the plane through `planePoint`
  // with normal `planeNormal`. A line parallel to the plane (or without direction) has no
  // such point: `point` is returned.
  static glm::vec3 PointOfLineAndPlane(const glm::vec3& point, const glm::vec3& direct,
                                       const glm::vec3& planeNormal, const glm::vec3& planePoint);

  // The device's unique identifier, which the machine ID is made from.
  static std::string DeviceUniqueIdentifier();

 private:
  static inline std::string __MachineID;
};

}  // namespace TarvoBasic::Common
