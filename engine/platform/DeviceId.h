// The device's identifier: the same on every run on this machine, and derived for this
// game so that the machine's own id never leaves it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// 32 lowercase hexadecimal digits; computed on first use.
std::string DeviceId();

// The resolution behind DeviceId: the first valid id among `machineIdFiles`, derived;
// else the id kept in `storedIdFile`, which is generated and written when absent.
std::string ResolveDeviceId(const std::vector<std::filesystem::path>& machineIdFiles,
                            const std::filesystem::path& storedIdFile);

}  // namespace engine
