#include "engine/desktop/ImGuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/render/DevGui.h"

namespace engine {
namespace {
constexpr float kFontPixels = 22.0f;
using Ranges = ImVector<ImWchar>;
}  // namespace

ImGuiLayer::ImGuiLayer(SDL_Window* window, void* glContext, glm::ivec2 logicalSize, std::string fontPath,
                       int fontFace, std::function<bool(glm::vec2, glm::vec2&)> toLogical)
    : window_(window),
      logicalSize_(logicalSize),
      fontPath_(std::move(fontPath)),
      fontFace_(fontFace),
      toLogical_(std::move(toLogical)) {
  if (ImGui::GetCurrentContext()) {
    Log::Warning("devgui: another window already has the developer GUI; this one has none");
    return;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window positions are not worth a file in the working directory
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
#ifdef SKIFFS_GLES
  // The backend's own shaders for the ES flavour it was built for.
  const char* glslVersion = nullptr;
#else
  const char* glslVersion = "#version 330 core";
#endif
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(glslVersion)) {
    Log::Warning("devgui: the GUI's SDL or OpenGL side did not start; no developer GUI");
    ImGui::DestroyContext();
    return;
  }
  ranges_ = new Ranges();
  ready_ = true;
  DevGui::SetAvailable(true);
}

ImGuiLayer::~ImGuiLayer() {
  if (!ready_) return;
  DevGui::SetAvailable(false);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  delete static_cast<Ranges*>(ranges_);
}

void ImGuiLayer::BuildFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  auto& ranges = *static_cast<Ranges*>(ranges_);
  ranges.clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  // The built-in Chinese ranges miss characters the game uses: take exactly the game's.
  for (const std::string& s : DevGui::GlyphStrings()) builder.AddText(s.c_str());
  builder.BuildRanges(&ranges);
  // ImGui stops on a file it cannot read; look first.
  if (!fontPath_.empty() && std::ifstream(fontPath_, std::ios::binary).good()) {
    ImFontConfig config;
    config.FontNo = fontFace_;
    config.OversampleH = 1;  // the atlas stays small with thousands of CJK glyphs
    io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), kFontPixels, &config, ranges.Data);
  } else {
    Log::Error("devgui: no font at " + fontPath_ + "; the developer GUI shows Latin letters only");
    io.Fonts->AddFontDefault();
  }
  io.Fonts->Build();
  if (deviceMade_) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  fontVersion_ = DevGui::GlyphStringsVersion();
}

bool ImGuiLayer::OverWindow(glm::vec2 point) const {
  // The windows keep last frame's places until the next frame begins.
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && !w->Hidden && !(w->Flags & ImGuiWindowFlags_NoMouseInputs) &&
        w->Rect().Contains(ImVec2(point.x, point.y)))
      return true;
  return false;
}

bool ImGuiLayer::HandleFinger(const SDL_Event& e) {
  // The GUI's backend reads the mouse only; touches arrive apart from it (SdlBackend turns
  // SDL's touch-to-mouse copies off), so one finger at a time plays the left button.
  const long long id = static_cast<long long>(e.tfinger.fingerId & 0x7FFFFFFF);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  glm::vec2 l;
  if (!toLogical_(glm::vec2(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)), l) &&
      e.type == SDL_FINGERDOWN)
    return false;
  const glm::vec2 point(l.x, static_cast<float>(logicalSize_.y) - l.y);
  if (e.type == SDL_FINGERDOWN) {
    // The hit test needs no frame's wishes: a touch has no hover to compute them from.
    if (!drawing_ || finger_ >= 0 || buttons_[0] || !OverWindow(point)) return false;
    finger_ = id;
    fingerLifted_ = false;
    mouse_ = point;
    buttons_[0] = pressed_[0] = true;
    return true;
  }
  if (id != finger_) return false;
  mouse_ = point;
  if (e.type == SDL_FINGERUP) {
    finger_ = -1;
    buttons_[0] = false;
    fingerLifted_ = true;
  }
  return true;  // kept even when the panel closed under the finger: the game never saw it go down
}

bool ImGuiLayer::HandleEvent(const SDL_Event& event) {
  if (!ready_) return false;
  if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION)
    return HandleFinger(event);
  SDL_Event e = event;
  // The GUI lives in the logical frame: mouse positions go over in its pixels, top left origin.
  auto logical = [&](int x, int y) {
    glm::vec2 l;
    toLogical_(glm::vec2(x, y), l);
    return glm::vec2(l.x, static_cast<float>(logicalSize_.y) - l.y);
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      mouse_ = logical(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouse_ = logical(e.button.x, e.button.y);
      if (e.button.button >= 1 && e.button.button <= 3) {
        // SDL counts left, middle, right; the GUI left, right, middle.
        static constexpr int kGuiButton[] = {0, 2, 1};
        int b = kGuiButton[e.button.button - 1];
        buttons_[b] = e.type == SDL_MOUSEBUTTONDOWN;
        if (buttons_[b]) pressed_[b] = true;
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouse_ = glm::vec2(-1e9f);
      break;
    default:
      break;
  }
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (!drawing_) return false;
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (io.WantCaptureMouse) return true;
      gameHasMouse_ = true;
      return false;
    case SDL_MOUSEBUTTONUP:
      if (gameHasMouse_) {
        gameHasMouse_ = false;
        return false;
      }
      return io.WantCaptureMouse;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return !gameHasMouse_ && io.WantCaptureMouse;
    case SDL_KEYDOWN:
      return io.WantCaptureKeyboard;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return io.WantTextInput;
    default:
      return false;  // key releases always reach the game, so no key sticks
  }
}

void ImGuiLayer::Draw(App&, glm::ivec2 size) {
  drawing_ = ready_ && DevGui::HasDrawCallbacks();
  if (!drawing_) return;
  if (fontVersion_ != DevGui::GlyphStringsVersion()) BuildFonts();
  ImGui_ImplOpenGL3_NewFrame();
  deviceMade_ = true;
  ImGui_ImplSDL2_NewFrame();
  // The platform side measured the window; the GUI draws into the logical frame instead,
  // and takes the mouse from the events as they were mapped into it.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.MousePos = mouse_.x < -1e8f ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(mouse_.x, mouse_.y);
  // A press released before this frame still counts as held once, so quick clicks land.
  for (int i = 0; i < 3; ++i) io.MouseDown[i] = buttons_[i] || pressed_[i], pressed_[i] = false;
  // A lifted finger hovers nothing: once the release is in, the pointer goes (next frame).
  if (fingerLifted_ && !io.MouseDown[0]) {
    fingerLifted_ = false;
    mouse_ = glm::vec2(-1e9f);
  }
  ImGui::NewFrame();
  immediate_.BeginPass(glm::vec2(size));
  ImmediateGui::SetCurrent(&immediate_);
  DevGui::DrawAll();
  ImmediateGui::SetCurrent(nullptr);
  immediate_.EndPass();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
