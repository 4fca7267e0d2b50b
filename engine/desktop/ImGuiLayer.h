// Dear ImGui on the desktop window: drawn as the last overlay into the logical-size frame
// while the game has developer-panel callbacks (engine::DevGui), with the CJK font and a
// glyph range built from the game's strings. Sees SDL events before the game and keeps
// the ones it wants: mouse presses, moves and wheel over its windows, keys and text while
// one of its fields has focus. A press the game took is released to the game. A finger that
// lands on one of its windows drives its pointer as the mouse does and stays its own until lifted.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/desktop/ImGuiImmediate.h"
#include "engine/desktop/render/Overlay.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class ImGuiLayer : public Overlay {
 public:
  // `toLogical` maps window points to logical pixels (origin bottom left); false outside.
  ImGuiLayer(SDL_Window* window, void* glContext, glm::ivec2 logicalSize, std::string fontPath, int fontFace,
             std::function<bool(glm::vec2, glm::vec2&)> toLogical);
  ~ImGuiLayer() override;
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // False when the GUI could not start (a second window in one process, say).
  bool Ready() const { return ready_; }
  // True when the event is the GUI's alone.
  bool HandleEvent(const SDL_Event& event);
  void Draw(App& app, glm::ivec2 size) override;

 private:
  void BuildFonts();
  bool HandleFinger(const SDL_Event& event);
  // Whether a logical point (top left origin) is on a window the GUI drew last frame.
  bool OverWindow(glm::vec2 point) const;

  SDL_Window* window_;
  glm::ivec2 logicalSize_;
  std::string fontPath_;
  int fontFace_;
  std::function<bool(glm::vec2, glm::vec2&)> toLogical_;
  bool ready_ = false;
  bool drawing_ = false;  // a GUI frame ran last frame, so its wishes are current
  int fontVersion_ = -1;
  bool deviceMade_ = false;
  bool gameHasMouse_ = false;                // the game took the press; the release is the game's too
  glm::vec2 mouse_{-1e9f};                   // logical, origin top left
  bool buttons_[3] = {false, false, false};  // left, right, middle
  bool pressed_[3] = {false, false, false};  // went down since the last GUI frame
  long long finger_ = -1;                    // the finger on the GUI, or -1
  bool fingerLifted_ = false;                // the pointer leaves once the GUI saw the release
  ImGuiImmediate immediate_;                 // what the developer tools draw with
  void* ranges_ = nullptr;                   // ImVector<ImWchar>, alive while the font atlas uses it
};

}  // namespace engine
