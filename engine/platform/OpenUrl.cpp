/*
 * Checks an address and hands it to a replaceable opener, which on the desktop starts xdg-open as
 * a child process. The opener and the list of started children are function-local statics, shared
 * by all calls. SpawnDetached does not wait for its child, so each call first clears out those
 * that have ended.
 */
#include "engine/platform/OpenUrl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/log/Log.h"

extern char** environ;

namespace engine {
namespace {

std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapEnded() {
  auto& children = Children();
  // waitpid gives 0 while a child still runs; its pid once reaped, or -1 when it cannot be waited
  // for, drops it from the list.
  std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

#ifdef __EMSCRIPTEN__
// In the browser a page opens in a new tab; the address was checked to be a web one.
bool XdgOpen(const std::string& url) {
  const int opened =
      EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, url.c_str());
  return opened != 0;
}
#else
bool XdgOpen(const std::string& url) { return SpawnDetached("xdg-open", {url}); }
#endif

std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener = XdgOpen;
  return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

}  // namespace

bool IsWebUrl(std::string_view url) {
  size_t rest = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  if (rest == 0 || rest == url.size() || url[rest] == '/') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool OpenUrl(std::string_view url) {
  if (!IsWebUrl(url)) {
    Log::Warning("refused to open \"" + std::string(url) + "\": only http and https addresses are opened");
    return false;
  }
  return Opener()(std::string(url));
}

void SetUrlOpener(std::function<bool(const std::string& url)> opener) {
  Opener() = opener ? std::move(opener) : XdgOpen;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args) {
  ReapEnded();
  // Borrows the strings' own buffers, which outlive the spawn call; the program's name goes first
  // and a null ends the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
#ifdef __EMSCRIPTEN__
  const int rc = ENOSYS;  // a page starts no programs
#else
  // posix_spawnp returns the error number itself, hence strerror(rc) below rather than errno.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
#endif
  if (rc != 0) {
    Log::Error("could not start " + program + ": " + std::strerror(rc));
    return false;
  }
  Children().push_back(pid);
  return true;
}

}  // namespace engine
