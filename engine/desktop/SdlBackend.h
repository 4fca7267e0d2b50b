// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, portrait
// 720x1280 logical pixels scaled to fit the window with letterboxing. The scene is
// drawn into a framebuffer of the logical size, overlays go on top (the UI canvases
// first, then any the game adds, the developer GUI last), and the result is scaled
// into the window. Owns its frame limiter (swap intervals are not dependable, under a
// virtual X server not at all). Closing the window asks the app to quit; losing focus or
// being minimised pauses it, and the game's clock and sound stand still until it is back.
// Mouse and touch go to the engine's pointer queue in logical pixels, keys to the
// keyboard state and the text input. A frame is shown as the next one starts rendering,
// so that a threaded GL driver draws it while the game runs the next frame's steps.
// With no display SDL's offscreen driver (EGL) gives the same context for screenshots.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/desktop/ImGuiLayer.h"
#include "engine/desktop/render/GlRenderer.h"
#include "engine/desktop/render/Overlay.h"
#include "engine/desktop/render/UiRenderer.h"
#include "engine/input/PointerInput.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct SdlOptions {
  std::string title = "Skiffs";
  glm::ivec2 logicalSize{720, 1280};
  // The window exactly the logical size (screenshots), otherwise sized to the display.
  bool windowAtLogicalSize = false;
  bool hidden = false;
  // Seconds each frame advances; 0 follows the real clock.
  float fixedDelta = 0;
  // Skip the frame limiter (benchmarks, screenshots).
  bool unpaced = false;
  // The CJK font of UI texts, 3D texts and the developer panel; SKIFFS_FONT overrides it.
  std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  int fontFace = 0;
};

class SdlBackend : public AppBackend {
 public:
  // Null with a reason in `error` when no window or GL 3.3 core context can be made.
  static std::unique_ptr<SdlBackend> Create(const SdlOptions& options, std::string* error);
  // A hidden window of exactly the logical size on a fixed clock with no frame limiter, for
  // screenshots, tests and benchmarks; without a display it asks SDL for the offscreen driver.
  static std::unique_ptr<SdlBackend> CreateOffscreen(std::string* error, float fixedDelta = 1.0f / 60);
  // An X or Wayland display is named in the environment.
  static bool HasDisplay();
  ~SdlBackend() override;

  bool PollEvents(App& app) override;
  double Now() override;
  float FrameDelta() override;
  void Render(App& app) override;
  void Pace() override;

  // Writes the last rendered frame (logical size) as a PNG.
  bool SaveScreenshot(const std::string& path, std::string* error) const;
  // The last rendered frame, RGBA rows from the top.
  std::vector<uint8_t> ReadPixels() const;

  GlRenderer& Renderer() { return *renderer_; }
  // Where both renderers stream each frame's vertices; Init it again to change how.
  gl::StreamBuffer& Stream() { return *stream_; }
  // The UI canvases' renderer, the first overlay.
  UiRenderer& Ui() { return *ui_; }
  // Sees every SDL event before the game does, after the developer GUI (ImGuiLayer) has
  // kept what it wants; returning true keeps the event from the game.
  void SetEventFilter(std::function<bool(const SDL_Event&)> filter) { eventFilter_ = std::move(filter); }
  // Drawn after the scene, in the order added; the backend does not own them.
  void AddOverlay(Overlay* overlay);
  void RemoveOverlay(Overlay* overlay);
  // Controller rumble; while this backend lives it is also the game's haptics (engine::Haptics).
  // Does nothing without a controller that can.
  void Rumble(float strength, int milliseconds);

  glm::ivec2 LogicalSize() const { return options_.logicalSize; }
  // Threaded GL is on: the driver draws a frame while the game runs the next one's steps.
  // Each frame is shown as the next one renders, so the queue never holds more than one.
  bool ThreadedGl() const { return threadedGl_; }
  const char* VideoDriver() const;
  // Window pixels -> logical pixels (bottom-left origin); false outside the letterboxed area.
  bool ToLogical(glm::vec2 windowPixels, glm::vec2& logical) const;

 private:
  // The pause that focus and visibility call for: the app's clock and the sound.
  void ApplyPause(App& app);
  explicit SdlBackend(const SdlOptions& options);
  bool Init(std::string* error);
  void UpdateLetterbox();
  void HandlePointer(PointerPhase phase, int id, glm::vec2 windowPoint);
  void OpenController();
  void Present();
  void PresentPending();

  SdlOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;           // SDL_GLContext
  void* controller_ = nullptr;        // SDL_GameController
  class Haptics* haptics_ = nullptr;  // the one this backend made current
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  // The window has a depth buffer and shows its pixels where they can be read back: a frame
  // whose drawable is exactly the logical size goes straight into it, with no copy.
  bool directCapable_ = false;
  bool lastDirect_ = false;  // the last frame was drawn into the window's own framebuffer
  bool threadedGl_ = false;
  bool swapPending_ = false;  // the last frame is drawn (or drawing) but not yet shown
  // Per-frame GL data of both renderers; a frame starts right after the swap.
  std::unique_ptr<gl::StreamBuffer> stream_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<ImGuiLayer> imgui_;
  std::vector<Overlay*> overlays_;
  std::function<bool(const SDL_Event&)> eventFilter_;
  glm::ivec4 letterbox_{0};  // x, y, w, h in drawable pixels, GL origin
  glm::ivec2 drawable_{0};
  glm::vec2 pixelsPerPoint_{1};
  double start_ = 0;
  double lastFrame_ = -1;
  double nextDue_ = 0;
  int targetFps_ = 60;
  bool mouseDown_ = false;
  bool minimized_ = false;
  bool focused_ = true;
  bool paused_ = false;  // frames advance no game time while set
#ifdef __EMSCRIPTEN__
  App* app_ = nullptr;  // for the pause a hidden page gets between frames
#endif
};

}  // namespace engine
