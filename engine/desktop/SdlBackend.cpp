#include "engine/desktop/SdlBackend.h"

#include <SDL.h>
#include <sched.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/audio/AudioSource.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// A phone taller than 9:16 (up to 19.5:9) gets a logical frame of its own shape, as wide
// as the usual one: the UI's scaler matches the width and the scene's camera takes the
// aspect, so the page has no bars. It is chosen once; a later resize letterboxes it.
glm::ivec2 LogicalSizeForCanvas(glm::ivec2 usual) {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0) return usual;
  constexpr double kTallest = 19.5 / 9.0;
  const double tall = std::clamp(h / w, static_cast<double>(usual.y) / usual.x, kTallest);
  return {usual.x, 2 * static_cast<int>(std::lround(usual.x * tall / 2))};  // even, as the usual height
}
#endif

bool MapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      key = Key::Escape;
      return true;
    case SDLK_UP:
      key = Key::Up;
      return true;
    case SDLK_DOWN:
      key = Key::Down;
      return true;
    case SDLK_LEFT:
      key = Key::Left;
      return true;
    case SDLK_RIGHT:
      key = Key::Right;
      return true;
    case SDLK_w:
      key = Key::W;
      return true;
    case SDLK_a:
      key = Key::A;
      return true;
    case SDLK_s:
      key = Key::S;
      return true;
    case SDLK_d:
      key = Key::D;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      key = Key::Enter;
      return true;
    case SDLK_SPACE:
      key = Key::Space;
      return true;
    case SDLK_F1:
      key = Key::F1;
      return true;
    default:
      return false;
  }
}

bool MapEditKey(SDL_Keycode code, EditKey& key) {
  switch (code) {
    case SDLK_BACKSPACE:
      key = EditKey::Backspace;
      return true;
    case SDLK_DELETE:
      key = EditKey::Delete;
      return true;
    case SDLK_LEFT:
      key = EditKey::Left;
      return true;
    case SDLK_RIGHT:
      key = EditKey::Right;
      return true;
    case SDLK_HOME:
      key = EditKey::Home;
      return true;
    case SDLK_END:
      key = EditKey::End;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      key = EditKey::Submit;
      return true;
    default:
      return false;
  }
}

// The window icon: a light dart on a dark round badge, drawn from code.
SDL_Surface* MakeIcon() {
  const int n = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;  // v down
      uint8_t* p = px + y * s->pitch + x * 4;
      float r = std::sqrt(u * u + v * v);
      uint8_t c[4] = {0, 0, 0, 0};
      if (r < 0.96f) c[0] = 24, c[1] = 40, c[2] = 72, c[3] = 255;
      // Dart pointing up: inside |u| < (v + 0.7) * 0.55 for v in [-0.7, 0.6], notched tail.
      float halfWidth = (v + 0.7f) * 0.55f;
      bool inDart = v > -0.7f && v < 0.6f && std::fabs(u) < halfWidth &&
                    !(v > 0.25f && std::fabs(u) < (v - 0.25f) * 1.2f);
      if (inDart) c[0] = 255, c[1] = 196, c[2] = 64, c[3] = 255;
      std::copy(c, c + 4, p);
    }
  }
  return s;
}

// Haptic pulses of the game become short rumbles of the controller, when there is one.
class ControllerHaptics : public Haptics {
 public:
  explicit ControllerHaptics(SdlBackend& backend) : backend_(backend) {}
  void Impact(HapticImpact impact) override {
    switch (impact) {
      case HapticImpact::Light:
        backend_.Rumble(0.25f, 40);
        break;
      case HapticImpact::Medium:
        backend_.Rumble(0.5f, 60);
        break;
      case HapticImpact::Heavy:
        backend_.Rumble(1.0f, 90);
        break;
    }
  }

 private:
  SdlBackend& backend_;
};

// Software GL starts a rasteriser thread per core it counts, and the frame waits for them
// all: count only the cores this process may run on (a pinned process has fewer), unless
// the user chose. The driver reads it once, as it loads.
void RasterThreadsForOurCores() {
#ifndef __EMSCRIPTEN__  // the browser's GL is not ours to tune
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return;
  const int n = CPU_COUNT(&cores);
  if (n > 0) setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
#endif
}

// Threaded GL moves the driver's vertex and setup work to a thread of its own, which draws a
// frame while the game simulates the next. On unless SKIFFS_GL_THREAD=0; a mesa_glthread the
// user set wins. The driver reads it as it loads; true when it is on.
bool TurnOnThreadedGl() {
  const char* off = std::getenv("SKIFFS_GL_THREAD");
  if (!(off && std::string_view(off) == "0")) setenv("mesa_glthread", "true", 0);
  const char* on = std::getenv("mesa_glthread");
  if (!on) return false;
  const std::string_view v(on);
  return v == "true" || v == "1" || v == "yes";
}

// A threaded driver answers a fence only once its thread has emptied the queue, most of a
// frame's drawing: fenced every few frames, the game waits for it that much less often.
constexpr int kFramesPerFenceThreaded = 4;

double WallClock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SdlBackend::SdlBackend(const SdlOptions& options) : options_(options) {}

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options, std::string* error) {
  std::unique_ptr<SdlBackend> b(new SdlBackend(options));
  if (!b->Init(error)) return nullptr;
  return b;
}

bool SdlBackend::HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

std::unique_ptr<SdlBackend> SdlBackend::CreateOffscreen(std::string* error, float fixedDelta) {
  if (!HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SdlOptions o;
  o.windowAtLogicalSize = true;
  o.hidden = true;
  o.unpaced = true;
  o.fixedDelta = fixedDelta;
  return Create(o, error);
}

bool SdlBackend::Init(std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  RasterThreadsForOurCores();
  threadedGl_ = TurnOnThreadedGl();
  // Touch and mouse arrive once each, not also as each other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Info(std::string("desktop: no game controller support: ") + SDL_GetError());

  // Loaded once for the process, so a window closing does not unload the GL driver under
  // the next one (the driver leaves allocations behind each time it is unloaded).
  static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  if (!glLoaded) return fail("OpenGL library");
#ifdef SKIFFS_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A depth buffer on the window too: a window of the logical size is drawn into directly.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

#ifdef __EMSCRIPTEN__
  if (!options_.windowAtLogicalSize) options_.logicalSize = LogicalSizeForCanvas(options_.logicalSize);
#endif
  glm::ivec2 size = options_.logicalSize;
  if (!options_.windowAtLogicalSize) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      // Keep the portrait shape and leave room for the title bar.
      float scale = std::min({1.0f, usable.h * 0.9f / size.y, usable.w * 0.9f / size.x});
      size = glm::ivec2(glm::vec2(size) * scale);
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y, flags);
  if (!window_) return fail("window");
  if (SDL_Surface* icon = MakeIcon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  SDL_SetWindowMinimumSize(window_, options_.logicalSize.x / 8, options_.logicalSize.y / 8);
#ifdef __EMSCRIPTEN__
  // A hidden page gets no frames until it is shown again (the window's own event waits for
  // that frame), so its pause is applied from the page's event at once: the sound stops and
  // the game hears of it while it is away, as it does when the window loses focus.
  emscripten_set_visibilitychange_callback(
      this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
        auto* b = static_cast<SdlBackend*>(self);
        b->minimized_ = e->hidden;
        if (b->app_) b->ApplyPause(*b->app_);
        return EM_FALSE;
      });
#endif
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // The limiter paces frames; vsync only where it works and never blocks beyond it.
  if (options_.unpaced || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);

  // Software GL pays per pixel for the copy into the window and the clear around it; skip
  // both where the window itself can hold the frame. A hidden window on a display is left
  // out: what it shows cannot be read back reliably for screenshots.
  int depthBits = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
  directCapable_ = depthBits >= 16 && (!options_.hidden || std::string_view(VideoDriver()) == "offscreen") &&
                   !std::getenv("SKIFFS_GL_BLIT");

  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &colorRb_);
  glGenRenderbuffers(1, &depthRb_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, options_.logicalSize.x, options_.logicalSize.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, options_.logicalSize.x,
                        options_.logicalSize.y);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "the logical-size framebuffer is incomplete";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Mapped in place, the frame's data never waits in the threaded driver's queue; uploads
  // (SKIFFS_GL_STREAM=0, or a context without buffer storage) go through it in small pieces.
  stream_ = std::make_unique<gl::StreamBuffer>();
  const char* streamEnv = std::getenv("SKIFFS_GL_STREAM");
  const bool uploads = streamEnv && std::string_view(streamEnv) == "0";
  stream_->Init(uploads ? gl::StreamBuffer::Mode::Uploads : gl::StreamBuffer::Mode::Persistent,
                threadedGl_ ? kFramesPerFenceThreaded : 1);
  renderer_ = std::make_unique<GlRenderer>(*stream_);
  if (!renderer_->Init(error)) return false;
  renderer_->SetFont(UiFont::ResolvePath(options_.fontPath), options_.fontFace);
  ui_ = std::make_unique<UiRenderer>(*stream_);
  if (!ui_->Init(error)) return false;
  ui_->SetFont(options_.fontPath, options_.fontFace);
  AddOverlay(ui_.get());
  // Models shown in a screen go in with their canvas; any left over go over the whole UI.
  ui_->SetAfterLayer([r = renderer_.get()](const Canvas& c, glm::ivec2 s) { r->DrawCanvasMeshes(c, s); });
  AddOverlay(renderer_->UiMeshes());
  // The developer GUI goes over everything; it draws only while the game has callbacks.
  imgui_ = std::make_unique<ImGuiLayer>(window_, context_, options_.logicalSize,
                                        UiFont::ResolvePath(options_.fontPath), options_.fontFace,
                                        [this](glm::vec2 w, glm::vec2& l) { return ToLogical(w, l); });

  Camera::SetScreenSize(options_.logicalSize.x, options_.logicalSize.y);
  Screen::SetSize(options_.logicalSize.x, options_.logicalSize.y);
  UpdateLetterbox();
  OpenController();
  auto haptics = std::make_unique<ControllerHaptics>(*this);
  haptics_ = haptics.get();
  Haptics::Use(std::move(haptics));
  start_ = WallClock();
  Log::Info(std::string("desktop: ") + VideoDriver() + " window, " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            (stream_->GetMode() == gl::StreamBuffer::Mode::Persistent ? ", frame data mapped"
                                                                      : ", frame data uploaded"));
  return true;
}

SdlBackend::~SdlBackend() {
#ifdef __EMSCRIPTEN__
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
#endif
  if (paused_) AudioListener::SetPause(false);  // the sound may outlive the window
  if (haptics_ && &Haptics::Current() == haptics_) Haptics::Use(nullptr);
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (context_) {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    PresentPending();
    glFinish();      // the driver's thread is done with every object before they go
    imgui_.reset();  // their GL objects go while the context lives
    ui_.reset();
    renderer_.reset();
    stream_.reset();
    GLuint rbs[] = {colorRb_, depthRb_};
    glDeleteRenderbuffers(2, rbs);
    glDeleteFramebuffers(1, &fbo_);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video and its GL library stay up for the rest of the process (see Init).
}

const char* SdlBackend::VideoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "no";
}

void SdlBackend::OpenController() {
  if (controller_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      controller_ = SDL_GameControllerOpen(i);
      if (controller_) {
        Log::Info(std::string("desktop: controller ") +
                  SDL_GameControllerName(static_cast<SDL_GameController*>(controller_)));
        return;
      }
    }
  }
}

void SdlBackend::Rumble(float strength, int milliseconds) {
  if (!controller_ || milliseconds <= 0) return;
  auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
  SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level,
                           static_cast<Uint32>(milliseconds));
}

void SdlBackend::UpdateLetterbox() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  SDL_GetWindowSize(window_, &pw, &ph);
  drawable_ = {w, h};
  pixelsPerPoint_ = glm::vec2(pw > 0 ? float(w) / pw : 1, ph > 0 ? float(h) / ph : 1);
  glm::vec2 logical(options_.logicalSize);
  float scale = std::min(w / logical.x, h / logical.y);
  int vw = std::max(1, static_cast<int>(std::lround(logical.x * scale)));
  int vh = std::max(1, static_cast<int>(std::lround(logical.y * scale)));
  letterbox_ = {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

bool SdlBackend::ToLogical(glm::vec2 windowPoint, glm::vec2& logical) const {
  glm::vec2 px = windowPoint * pixelsPerPoint_;
  // Window y grows downwards; GL and the game count from the bottom.
  float fromBottom = static_cast<float>(drawable_.y) - px.y;
  glm::vec2 local((px.x - letterbox_.x) / letterbox_.z, (fromBottom - letterbox_.y) / letterbox_.w);
  logical = local * glm::vec2(options_.logicalSize);
  return local.x >= 0 && local.x <= 1 && local.y >= 0 && local.y <= 1;
}

void SdlBackend::HandlePointer(PointerPhase phase, int id, glm::vec2 windowPoint) {
  glm::vec2 logical;
  bool inside = ToLogical(windowPoint, logical);
  // Presses on the bars around the game are not the game's; moves and releases are clamped to it.
  if (phase == PointerPhase::Down && !inside) {
    if (id == PointerInput::kMouseId) mouseDown_ = false;
    return;
  }
  PointerInput::Push(phase, glm::clamp(logical, glm::vec2(0), glm::vec2(options_.logicalSize)), id);
}

bool SdlBackend::PollEvents(App& app) {
  targetFps_ = app.TargetFrameRate() > 0 ? app.TargetFrameRate() : 60;
  bool keepRunning = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) keepRunning = false;
    if (imgui_ && imgui_->HandleEvent(ev)) continue;
    if (eventFilter_ && eventFilter_(ev)) continue;
    switch (ev.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            keepRunning = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateLetterbox();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
#ifdef __EMSCRIPTEN__
          case SDL_WINDOWEVENT_HIDDEN:  // the page's tab went to the background
#endif
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            minimized_ = false;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k;
        if (MapKey(ev.key.keysym.sym, k)) Keyboard::Set(k, ev.type == SDL_KEYDOWN);
        EditKey edit;
        if (ev.type == SDL_KEYDOWN && MapEditKey(ev.key.keysym.sym, edit)) TextInput::PushKey(edit);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
          bool down = ev.type == SDL_MOUSEBUTTONDOWN;
          if (!down && !mouseDown_) break;  // the press landed on a bar
          mouseDown_ = down;
          HandlePointer(down ? PointerPhase::Down : PointerPhase::Up, PointerInput::kMouseId,
                        glm::vec2(ev.button.x, ev.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID)
          HandlePointer(PointerPhase::Move, PointerInput::kMouseId, glm::vec2(ev.motion.x, ev.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        auto phase = ev.type == SDL_FINGERDOWN ? PointerPhase::Down
                     : ev.type == SDL_FINGERUP ? PointerPhase::Up
                                               : PointerPhase::Move;
        HandlePointer(phase, static_cast<int>(ev.tfinger.fingerId & 0x7FFFFFFF),
                      glm::vec2(ev.tfinger.x * w, ev.tfinger.y * h));
        break;
      }
      case SDL_TEXTINPUT:
        TextInput::PushText(ev.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenController();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (controller_ && !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(controller_))) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
          controller_ = nullptr;
        }
        break;
      default:
        break;
    }
  }
  if (controller_) {
    auto* c = static_cast<SDL_GameController*>(controller_);
    glm::vec2 stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
                    -SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);
    float len = std::min(1.0f, std::sqrt(stick.x * stick.x + stick.y * stick.y));
    constexpr float kDeadZone = 0.2f;
    stick =
        len < kDeadZone ? glm::vec2(0) : stick / std::max(len, 1e-6f) * ((len - kDeadZone) / (1 - kDeadZone));
    Gamepad::Set(true, stick);
  } else {
    Gamepad::Set(false, glm::vec2(0));
  }
  ApplyPause(app);
  if (!focused_) Keyboard::ReleaseAll();  // keys released elsewhere never arrive
  return keepRunning;
}

// In the background the game stands still, as a phone's does: its clock and its sound stop
// until the window is back, and the first frame after counts one frame's time, not the gap.
void SdlBackend::ApplyPause(App& app) {
#ifdef __EMSCRIPTEN__
  app_ = &app;
#endif
  const bool pause = !focused_ || minimized_;
  if (pause != paused_) {
    paused_ = pause;
    AudioListener::SetPause(pause);
    if (!pause) lastFrame_ = -1;
  }
  app.SetPaused(pause);
}

double SdlBackend::Now() { return WallClock() - start_; }

float SdlBackend::FrameDelta() {
  double now = Now();
  float dt = paused_                   ? 0.0f
             : options_.fixedDelta > 0 ? options_.fixedDelta
             : lastFrame_ < 0          ? 1.0f / static_cast<float>(targetFps_)
                                       : static_cast<float>(now - lastFrame_);
  lastFrame_ = now;
  // A long stall (a dragged window, a debugger) must not turn into a burst of fixed steps.
  return std::clamp(dt, 0.0f, 0.1f);
}

void SdlBackend::AddOverlay(Overlay* overlay) {
  if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
    overlays_.push_back(overlay);
}

void SdlBackend::RemoveOverlay(Overlay* overlay) { std::erase(overlays_, overlay); }

void SdlBackend::Render(App& app) {
  PresentPending();
  stream_->BeginFrame();
  const glm::ivec4 lb = letterbox_;
  lastDirect_ = directCapable_ && drawable_ == options_.logicalSize && lb == glm::ivec4(0, 0, drawable_);
  glBindFramebuffer(GL_FRAMEBUFFER, lastDirect_ ? 0 : fbo_);
  renderer_->Render(app.GetScene(), options_.logicalSize);
  glDisable(GL_DEPTH_TEST);
  for (Overlay* o : std::vector<Overlay*>(overlays_)) o->Draw(app, options_.logicalSize);
  if (imgui_) imgui_->Draw(app, options_.logicalSize);  // on top of every overlay
  if (lastDirect_) {
    Present();
    return;
  }

  // Scale into the window, bars around.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable_.x, drawable_.y);
  glDisable(GL_SCISSOR_TEST);
  if (lb != glm::ivec4(0, 0, drawable_)) {  // the bars; the blit covers the rest
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBlitFramebuffer(0, 0, options_.logicalSize.x, options_.logicalSize.y, lb.x, lb.y, lb.x + lb.z,
                    lb.y + lb.w, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Present();
}

// A frame is shown as the next one starts: the swap waits for the driver to finish it, which
// a threaded driver does while the game runs the next frame's steps. Until then the frame is
// in the window's back buffer, where it can be read back (what a front buffer holds after a
// swap depends on the driver).
void SdlBackend::Present() {
  glFlush();
  swapPending_ = true;
}

void SdlBackend::PresentPending() {
  if (!swapPending_) return;
  swapPending_ = false;
  SDL_GL_SwapWindow(window_);
}

void SdlBackend::Pace() {
  if (options_.unpaced) return;
  double period = 1.0 / targetFps_;
  double now = Now();
  nextDue_ += period;
  // Behind by more than a frame: start counting again from now instead of rushing to catch up.
  if (nextDue_ < now - period) nextDue_ = now;
  double wait = nextDue_ - now;
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

std::vector<uint8_t> SdlBackend::ReadPixels() const {
  const int w = options_.logicalSize.x, h = options_.logicalSize.y;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
  // llvmpipe has been seen to hand back the frame before last when the read follows the
  // blit to the window without waiting.
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, lastDirect_ ? 0 : fbo_);
  if (lastDirect_) {
    // A frame still waiting for its swap is in the back buffer, one swapped in the front.
    GLboolean doubled = GL_FALSE;
#ifndef SKIFFS_GLES  // ES reads the back buffer only
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
#endif
    glReadBuffer(doubled && !swapPending_ ? GL_FRONT : GL_BACK);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  if (lastDirect_) glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads bottom row first; images store the top row first.
  std::vector<uint8_t> flipped(rows.size());
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::copy_n(&rows[(h - 1 - y) * stride], stride, &flipped[y * stride]);
  return flipped;
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string* error) const {
  std::vector<uint8_t> px = ReadPixels();
  const int w = options_.logicalSize.x, h = options_.logicalSize.y;
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
