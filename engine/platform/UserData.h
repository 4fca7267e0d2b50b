// Where this user's files live (stored preferences, logs, the generated device id).
#pragma once

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/skiffs, else ~/.local/share/skiffs; empty when no home folder is known.
// The folder is not created here.
std::filesystem::path UserDataDir();

}  // namespace engine
