// skiffs: parses the command line, picks a backend and runs the game loop.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Autopilot.h"
#include "content/ConfigData.h"
#include "content/ConfigOverrides.h"
#include "content/Content.h"
#include "content/MainScene.h"
#include "content/MatchPreview.h"
#include "engine/app/App.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Random.h"
#if SKIFFS_DESKTOP
#include "engine/desktop/SdlBackend.h"
#include "engine/desktop/audio/SdlAudioBackend.h"
#include "engine/prefs/SyncedPrefsStore.h"
#endif
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "engine/object/GameObject.h"
#include "engine/platform/NativeMessages.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "engine/render/FramesDrawn.h"
#include "game/screens/UIWGUIHotkey.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/BrowserStorage.h"
#endif
#include "game/shell/KeyAndPadInput.h"

namespace {

constexpr const char* kUsage =
    "usage: skiffs [--headless] [--frames N] [--matches N] [--seed S] [--prefs PATH] [--speed]\n"
    "              [--screenshot PATH [--screenshot-play]] [--set FILE.KEY=VALUE]... [--buy-skills]\n"
    "  --headless         run without a window on a virtual clock (60 frames per simulated second)\n"
    "  --frames N         stop after N frames\n"
    "  --matches N        play N whole rounds, printing one JSON line after each\n"
    "  --seed S           seed of the run's random generator\n"
    "  --prefs PATH       stored preferences file (--screenshot without it uses a scratch store)\n"
    "  --speed            run as fast as possible\n"
    "  --screenshot PATH  render N frames (--frames, default 120) offscreen, write a PNG and exit\n"
    "  --screenshot-play  with --screenshot: start the match at once (no screens needed), steer the\n"
    "                     player in slow turns, and shoot frame N of the match\n"
    "  --set FILE.KEY=VALUE  change a configuration value for this run (FILE: a data file's name\n"
    "                     without .json; KEY: a path into it, e.g. SkiffAIConfigStructs[2].RunRadius)\n"
    "  --buy-skills       with --matches: before each round buy the cheaper of the next attack-range\n"
    "                     and attack-rate levels while the gold covers it\n";

struct Options {
  bool headless = false;
  bool speed = false;
  int64_t frames = -1;
  int64_t matches = -1;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string prefs;
  std::string screenshot;
  bool screenshotPlay = false;
  bool buySkills = false;
  content::ConfigOverrides overrides;
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--speed") {
      o.speed = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames takes a whole number >= 0, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--matches") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.matches) || o.matches < 0) {
        error = "--matches takes a whole number >= 0, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.seed)) {
        error = "--seed takes a whole number >= 0, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
      o.seedGiven = true;
    } else if (a == "--prefs") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--prefs needs a path";
        return std::nullopt;
      }
      o.prefs = std::string(v);
    } else if (a == "--set") {
      if (!value(v)) return std::nullopt;
      if (!o.overrides.Add(v, error)) return std::nullopt;
    } else if (a == "--buy-skills") {
      o.buySkills = true;
    } else if (a == "--screenshot-play") {
      o.screenshotPlay = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = std::string(v);
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return std::nullopt;
    }
  }
  if (o.screenshotPlay && o.screenshot.empty()) {
    error = "--screenshot-play needs --screenshot PATH";
    return std::nullopt;
  }
  return o;
}

#if SKIFFS_DESKTOP
// The game's window, or null (with a log line) when there is no display to put it on.
std::unique_ptr<engine::AppBackend> WindowBackend() {
  if (!engine::SdlBackend::HasDisplay()) {
    engine::Log::Info("no display; running headless (--screenshot renders offscreen)");
    return nullptr;
  }
  std::string error;
  auto window = engine::SdlBackend::Create(engine::SdlOptions{}, &error);
  if (!window) engine::Log::Warning("no window (" + error + "); running headless");
  return window;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<Options> options = Parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "skiffs: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const Options& o = *options;
  const uint64_t seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::time(nullptr));
  engine::Random::InitState(seed);
  // The records come first: a bad file stops the start with its one message, and so does
  // an override that does not fit its file (as a bad argument).
  error = o.overrides.Check(content::DataDir());
  if (!error.empty()) {
    std::fprintf(stderr, "skiffs: %s\n", error.c_str());
    return 2;
  }
  std::shared_ptr<content::ConfigData> config =
      content::LoadMainConfig(error, content::DataDir(), &o.overrides);
  if (!config) {
    // A value the records refuse (1.5 for a whole number, a range check) is the override's
    // fault when the files alone load.
    std::string plain;
    const bool overrideAtFault = !o.overrides.Empty() && content::LoadMainConfig(plain, content::DataDir());
    std::fprintf(stderr, "skiffs: %s%s\n", overrideAtFault ? "--set: " : "cannot start: ", error.c_str());
    return overrideAtFault ? 2 : 1;
  }
  content::RegisterAll();

  // A screenshot is a look at the game, not a session of play: without --prefs it gets a
  // scratch store, so the player's own progress is neither changed nor shown.
  if (!o.prefs.empty())
    engine::Prefs::Use(engine::OpenPrefsStore(o.prefs));
  else if (!o.screenshot.empty())
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
#ifdef __EMSCRIPTEN__
  else  // the page's store lasts once it is copied to IndexedDB: after every change
    engine::Prefs::Use(engine::SyncAfterEachChange(engine::OpenPrefsStore(engine::DefaultPrefsPath()),
                                                   &engine::SyncBrowserStorage));
#else
  else
    engine::Prefs::Use(engine::OpenPrefsStore(engine::DefaultPrefsPath()));
#endif

  std::unique_ptr<engine::AppBackend> backend;
#if SKIFFS_DESKTOP
  engine::SdlBackend* window = nullptr;
  if (!o.screenshot.empty()) {
    backend = engine::SdlBackend::CreateOffscreen(&error);
    if (!backend) {
      std::fprintf(stderr, "skiffs: cannot render: %s\n", error.c_str());
      return 1;
    }
  } else if (!o.headless) {
    backend = WindowBackend();
  }
  window = dynamic_cast<engine::SdlBackend*>(backend.get());
  if (!backend) backend = std::make_unique<engine::HeadlessBackend>(60, o.speed);
  // Without a picture, work that only feeds it is left out (the rounds stay the same).
  engine::FramesDrawn::Set(window != nullptr);
  // A window (or a screenshot) plays sound: the device, else SDL's dummy driver, else none,
  // each fallback with one log line. Headless runs keep the null backend's clock.
  if (window) engine::Audio::SetBackend(engine::SdlAudioBackend::Open());
  const bool windowed = window != nullptr;
#else
  // A build without the window layer (the arm64 one) plays headless only.
  if (!o.screenshot.empty()) {
    std::fprintf(stderr, "skiffs: cannot render: this build has no window\n");
    return 1;
  }
  backend = std::make_unique<engine::HeadlessBackend>(60, o.speed);
  constexpr bool windowed = false;
#endif

  engine::App app(std::move(backend));
  engine::InstallHttpPolling(app);
  engine::InstallNativeMessageDelivery(app);
  content::BuildMainScene(std::move(config));
  if (o.screenshotPlay) content::StartMatchPreview(app);
  if (windowed) engine::GameObject::Create("DevPanelKey")->AddComponent<UIWGUIHotkey>();
  if (windowed) engine::GameObject::Create("KeyAndPadInput")->AddComponent<KeyAndPadInput>();
  // --matches: the autopilot plays the rounds and stops the app (a --frames limit still holds).
  std::shared_ptr<app::AutopilotRun> autopilot;
  if (o.matches >= 0)
    autopilot = app::StartAutopilot(app, static_cast<int>(o.matches), seed, stdout, o.buySkills);
  // A window runs until it is closed; screenshots default to 120 frames, headless runs to 600.
  int64_t frames = o.frames >= 0           ? o.frames
                   : autopilot             ? -1
                   : !o.screenshot.empty() ? 120
                   : windowed              ? -1
                                           : 600;
  app.Run(frames);
  int status = 0;
  if (autopilot && !(autopilot->finished && autopilot->ok)) {
    std::fprintf(stderr, "skiffs: the autopilot did not finish its %lld rounds\n",
                 static_cast<long long>(o.matches));
    status = 1;
  }
#if SKIFFS_DESKTOP
  if (!o.screenshot.empty()) {
    if (window->SaveScreenshot(o.screenshot, &error)) {
      engine::Log::Info("screenshot written to " + o.screenshot);
    } else {
      std::fprintf(stderr, "skiffs: %s\n", error.c_str());
      status = 1;
    }
  }
#endif
  engine::Prefs::Save();
  engine::Audio::SetBackend(nullptr);  // the mixer closes before SDL goes
  return status;
}
