/*
 * Builds the per-user data path from the environment, with the password database as the last
 * source for the home folder.
 */
#include "engine/platform/UserData.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {
namespace {

std::filesystem::path HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives result 0 with found left null, so both are tested. pw_dir points
  // into buffer; the returned path copies it before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path UserDataDir() {
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "skiffs";
  std::filesystem::path home = HomeDir();
  // Joining onto an empty path would give a relative folder under the working directory.
  if (home.empty()) return {};
  return home / ".local" / "share" / "skiffs";
}

}  // namespace engine
