// A virtual X server for end-to-end desktop tests, with the processes they start on it
// (the game's window, xdotool): started with their own environment and output file,
// waited for with a time-out, and ended by their id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

inline bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((std::filesystem::path(dir) / tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A started process: its id, until it has been waited for.
struct Child {
  pid_t pid = -1;
  // Exit status once it has ended within `timeout`, -1 otherwise.
  int Wait(std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (pid > 0) {
      int status = 0;
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  void Kill() {
    using namespace std::chrono_literals;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (Wait(2s) < 0 && pid > 0) {
      kill(pid, SIGKILL);
      Wait(2s);
    }
  }
};

// Starts `args` with this process's environment, `extraEnv` replacing what it names (and
// any SDL_VIDEODRIVER dropped), stdout and stderr into `out`.
inline Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::filesystem::path& out) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    bool overridden = kv.starts_with("SDL_VIDEODRIVER=");
    for (const auto& x : extraEnv) overridden = overridden || kv.starts_with(x.substr(0, x.find('=') + 1));
    if (!overridden) env.push_back(kv);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  Child c;
  if (posix_spawnp(&c.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return c;
}

// An Xvfb on a display number nobody holds (another test run may take one at the same
// moment), ended with the session; `display` stays empty when none could be started.
class XvfbSession {
 public:
  explicit XvfbSession(const std::string& screen, const std::string& tag) {
    using namespace std::chrono_literals;
    dir_ = std::filesystem::temp_directory_path();
    tag_ = tag + "_" + std::to_string(getpid());
    const auto log = File("xvfb.log");
    for (int n = 80 + getpid() % 50, tries = 0; tries < 8 && display.empty(); ++n, ++tries) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      std::string d = ":" + std::to_string(n);
      server_ = Spawn({"Xvfb", d, "-screen", "0", screen, "-nolisten", "tcp"}, {}, log);
      for (int i = 0; i < 100 && server_.pid > 0; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          display = d;
          break;
        }
        if (server_.Wait(50ms) >= 0) break;  // it gave up (the number was taken)
      }
      if (display.empty()) server_.Kill();
    }
    if (display.empty()) failure = Slurp(log);
  }
  ~XvfbSession() {
    server_.Kill();
    for (const auto& f : files_) std::filesystem::remove(f);
  }
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // A scratch file of this session, removed with it.
  std::filesystem::path File(const std::string& name) {
    files_.push_back(dir_ / ("skiffs_" + tag_ + "_" + name));
    return files_.back();
  }

  // Runs xdotool on the display; true when it succeeded, its output in `output`.
  bool Tool(const std::vector<std::string>& args, std::string* output = nullptr) {
    using namespace std::chrono_literals;
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    const auto out = dir_ / ("skiffs_" + tag_ + "_xdotool.txt");
    Child c = Spawn(all, {"DISPLAY=" + display}, out);
    const bool ok = c.Wait(5s) == 0;
    if (output) *output = Slurp(out);
    std::filesystem::remove(out);
    return ok;
  }

  // The id of the visible window with this title, waiting up to `timeout` for it.
  std::string FindWindow(const std::string& title, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      std::string found, id;
      if (Tool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &found))
        std::stringstream(found) >> id;
      if (!id.empty()) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // Environment for a window process on this display: no sound card, and the X client's
  // message-bus library left out of the leak checker's report (its allocation at exit is
  // not ours to free).
  std::vector<std::string> WindowEnv() {
    const auto suppressions = File("lsan.supp");
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    return {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions.string()};
  }

  std::string display;
  std::string failure;  // the server's output when none started

 private:
  std::filesystem::path dir_;
  std::string tag_;
  Child server_;
  std::vector<std::filesystem::path> files_;
};

}  // namespace test
