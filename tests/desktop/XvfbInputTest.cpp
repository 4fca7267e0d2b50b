// Real input end to end: a virtual X server, the desktop backend's window on it with a
// button, and xdotool moving the pointer there and clicking. The click has to come through
// X, SDL, the backend's pointer queue and the UI event system to the button. The window
// runs in a child process (this test binary again, filtered to the child test) so that
// it gets a display of its own whatever SDL state the parent has.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/desktop/play/XvfbSession.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kChildFlag = "SKIFFS_XVFB_CHILD";
constexpr const char* kWindowTitle = "SkiffsInputProbe";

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
  engine::SdlBackend* window = backend.get();
  engine::App app(std::move(backend));
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  canvas->AddComponent<engine::GraphicRaycaster>();
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Button", &canvas->GetTransform());
  static_cast<engine::RectTransform&>(go->GetTransform()).SetSizeDelta({300, 160});
  auto* image = go->AddComponent<engine::Image>();
  image->color = {0.2f, 0.5f, 1, 1};
  go->AddComponent<engine::Button>();
  auto* probe = go->AddComponent<ClickProbe>();
  // A window of the logical size is drawn into directly, and a frame may be shown only as the
  // next one renders: what is read back is still the frame just rendered.
  app.Frame();
  image->color = {1, 0.2f, 0.1f, 1};
  app.Frame();
  const auto px = window->ReadPixels();
  const size_t centre = (640u * 720u + 360u) * 4u;
  EXPECT_GT(px[centre], 200) << "the button is still blue: the frame read is the one before";
  EXPECT_LT(px[centre + 2], 100);
  auto until = std::chrono::steady_clock::now() + 20s;
  while (!probe->clicked && std::chrono::steady_clock::now() < until) {
    app.Frame();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(probe->clicked);
}

TEST(XvfbInput, ClickOnAButtonArrivesAsAPointerEventThroughTheEventSystem) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "the window process does not start servers";
  if (!test::OnPath("Xvfb") || !test::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  test::XvfbSession x("1024x1400x24", "input");
  if (x.display.empty()) GTEST_SKIP() << "no virtual X server could be started: " << x.failure;

  std::vector<std::string> env = x.WindowEnv();
  env.push_back(std::string(kChildFlag) + "=1");
  const auto childLog = x.File("child.log");
  test::Child window = test::Spawn({"/proc/self/exe", "--gtest_filter=XvfbInputChild.*"}, env, childLog);
  ASSERT_GT(window.pid, 0);
  const std::string windowId = x.FindWindow(kWindowTitle, 15s);
  bool clicked = false;
  if (!windowId.empty()) {
    // The button sits in the middle of the 720x1280 window; a few frames to settle first.
    std::this_thread::sleep_for(300ms);
    clicked = x.Tool({"mousemove", "--window", windowId, "360", "600", "click", "1"});
  }
  int windowStatus = window.Wait(25s);
  window.Kill();
  std::string out = test::Slurp(childLog);

  ASSERT_FALSE(windowId.empty()) << "the window never showed on " << x.display << ":\n" << out;
  EXPECT_TRUE(clicked);
  EXPECT_EQ(windowStatus, 0) << out;
  EXPECT_NE(out.find("DRIVER x11"), std::string::npos) << out;
  // 600 pixels from the window's top is 680 from its bottom, where the game counts from.
  EXPECT_NE(out.find("CLICKED 360 680"), std::string::npos) << out;
}

}  // namespace
