// skiffs: parses the command line, picks a backend and runs the game loop.
#include <charconv>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/Content.h"
#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"

namespace {

constexpr const char* kUsage =
    "usage: skiffs [--headless] [--frames N] [--matches N] [--seed S] [--prefs PATH] [--speed]\n"
    "              [--screenshot PATH]\n"
    "  --headless         run without a window on a virtual clock (60 frames per simulated second)\n"
    "  --frames N         stop after N frames\n"
    "  --matches N        play N whole rounds, printing one JSON line after each\n"
    "  --seed S           seed of the run's random generator\n"
    "  --prefs PATH       stored preferences file\n"
    "  --speed            run as fast as possible\n"
    "  --screenshot PATH  render N frames (--frames, default 120) offscreen, write a PNG and exit\n";

struct Options {
  bool headless = false;
  bool speed = false;
  int64_t frames = -1;
  int64_t matches = -1;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string prefs;
  std::string screenshot;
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
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = std::string(v);
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return std::nullopt;
    }
  }
  return o;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// Renders a fixed number of frames on a fixed clock and writes the last one as a PNG.
int Screenshot(const Options& o) {
  if (!HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::SdlOptions so;
  so.windowAtLogicalSize = true;
  so.hidden = true;
  so.unpaced = true;
  so.fixedDelta = 1.0f / 60;
  std::string error;
  auto backend = engine::SdlBackend::Create(so, &error);
  if (!backend) {
    std::fprintf(stderr, "skiffs: cannot render: %s\n", error.c_str());
    return 1;
  }
  engine::SdlBackend& b = *backend;
  engine::App app(std::move(backend));
  app.Run(o.frames >= 0 ? o.frames : 120);
  if (!b.SaveScreenshot(o.screenshot, &error)) {
    std::fprintf(stderr, "skiffs: %s\n", error.c_str());
    return 1;
  }
  engine::Log::Info("screenshot written to " + o.screenshot);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<Options> options = Parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "skiffs: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const Options& o = *options;
  engine::Random::InitState(o.seedGiven ? o.seed : static_cast<uint64_t>(std::time(nullptr)));
  content::RegisterAll();

  if (!o.screenshot.empty()) return Screenshot(o);

  if (!o.headless) {
    if (HasDisplay()) {
      std::string error;
      if (auto window = engine::SdlBackend::Create(engine::SdlOptions{}, &error)) {
        engine::App app(std::move(window));
        app.Run(o.frames);  // until the window is closed
        return 0;
      } else {
        engine::Log::Warning("no window (" + error + "); running headless");
      }
    } else {
      engine::Log::Info("no display; running headless (--screenshot renders offscreen)");
    }
  }
  engine::App app(std::make_unique<engine::HeadlessBackend>(60, o.speed));
  app.Run(o.frames >= 0 ? o.frames : 600);
  return 0;
}
