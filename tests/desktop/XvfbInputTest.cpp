// Real input end to end: a virtual X server, the desktop backend's window on it with a
// button, and xdotool moving the pointer there and clicking. The click has to come through
// X, SDL, the backend's pointer queue and the UI event system to the button. The window
// runs in a child process (this test binary again, filtered to the child test) so that
// it gets a display of its own whatever SDL state the parent has.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kChildFlag = "SKIFFS_XVFB_CHILD";
constexpr const char* kWindowTitle = "SkiffsInputProbe";

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A started process: its id and where its output goes.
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
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  void Kill() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (Wait(2s) < 0 && pid > 0) {
      kill(pid, SIGKILL);
      Wait(2s);
    }
  }
};

Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const fs::path& out) {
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

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The child's side: a window with one button that reports where it was clicked.
struct ClickProbe : engine::Behaviour, engine::IPointerClickHandler {
  void OnPointerClick(engine::PointerEventData& data) override {
    std::printf("CLICKED %.0f %.0f\n", data.position.x, data.position.y);
    std::fflush(stdout);
    clicked = true;
  }
  bool clicked = false;
};

TEST(XvfbInputChild, WindowWithAButtonWaitsForAClick) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only as the window process of XvfbInput";
  engine::SdlOptions options;
  options.title = kWindowTitle;
  options.windowAtLogicalSize = true;
  std::string error;
  auto backend = engine::SdlBackend::Create(options, &error);
  ASSERT_NE(backend, nullptr) << error;
  std::printf("DRIVER %s\n", backend->VideoDriver());
  engine::App app(std::move(backend));
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  canvas->AddComponent<engine::GraphicRaycaster>();
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Button", &canvas->GetTransform());
  static_cast<engine::RectTransform&>(go->GetTransform()).SetSizeDelta({300, 160});
  go->AddComponent<engine::Image>()->color = {0.2f, 0.5f, 1, 1};
  go->AddComponent<engine::Button>();
  auto* probe = go->AddComponent<ClickProbe>();
  auto until = std::chrono::steady_clock::now() + 20s;
  while (!probe->clicked && std::chrono::steady_clock::now() < until) {
    app.Frame();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(probe->clicked);
}

TEST(XvfbInput, ClickOnAButtonArrivesAsAPointerEventThroughTheEventSystem) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "the window process does not start servers";
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const fs::path tmp = fs::temp_directory_path();
  const std::string tag = std::to_string(getpid());
  const fs::path serverLog = tmp / ("skiffs_xvfb_" + tag + ".log"),
                 childLog = tmp / ("skiffs_xvfb_child_" + tag + ".log"),
                 toolOut = tmp / ("skiffs_xdotool_" + tag + ".txt");

  // A display number nobody holds; another test run may take one at the same moment.
  Child server;
  std::string display;
  for (int n = 80 + getpid() % 50, tries = 0; tries < 8 && display.empty(); ++n, ++tries) {
    if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    std::string d = ":" + std::to_string(n);
    server = Spawn({"Xvfb", d, "-screen", "0", "1024x1400x24", "-nolisten", "tcp"}, {}, serverLog);
    for (int i = 0; i < 100 && server.pid > 0; ++i) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
        display = d;
        break;
      }
      if (server.Wait(50ms) >= 0) break;  // it gave up (the number was taken)
    }
    if (display.empty()) server.Kill();
  }
  if (display.empty()) GTEST_SKIP() << "no virtual X server could be started: " << Slurp(serverLog);

  // Under the leak checker the X client's message-bus library leaves an allocation at exit
  // that is not ours to free.
  const fs::path suppressions = tmp / ("skiffs_xvfb_lsan_" + tag + ".supp");
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  Child window = Spawn({"/proc/self/exe", "--gtest_filter=XvfbInputChild.*"},
                       {"DISPLAY=" + display, std::string(kChildFlag) + "=1", "SDL_AUDIODRIVER=dummy",
                        "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions.string()},
                       childLog);
  ASSERT_GT(window.pid, 0);
  std::string windowId;
  for (int i = 0; i < 150 && windowId.empty(); ++i) {
    Child search = Spawn({"xdotool", "search", "--onlyvisible", "--name", kWindowTitle},
                         {"DISPLAY=" + display}, toolOut);
    if (search.Wait(5s) == 0) {
      std::stringstream ids(Slurp(toolOut));
      ids >> windowId;
    }
    if (windowId.empty()) std::this_thread::sleep_for(100ms);
  }
  int clickStatus = -1;
  if (!windowId.empty()) {
    // The button sits in the middle of the 720x1280 window; a few frames to settle first.
    std::this_thread::sleep_for(300ms);
    Child click = Spawn({"xdotool", "mousemove", "--window", windowId, "360", "600", "click", "1"},
                        {"DISPLAY=" + display}, toolOut);
    clickStatus = click.Wait(5s);
  }
  int windowStatus = window.Wait(25s);
  window.Kill();
  server.Kill();
  std::string out = Slurp(childLog);
  for (const auto& p : {serverLog, childLog, toolOut, suppressions}) fs::remove(p);

  ASSERT_FALSE(windowId.empty()) << "the window never showed on " << display << ":\n" << out;
  EXPECT_EQ(clickStatus, 0);
  EXPECT_EQ(windowStatus, 0) << out;
  EXPECT_NE(out.find("DRIVER x11"), std::string::npos) << out;
  // 600 pixels from the window's top is 680 from its bottom, where the game counts from.
  EXPECT_NE(out.find("CLICKED 360 680"), std::string::npos) << out;
}

}  // namespace
