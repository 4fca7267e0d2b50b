// The immediate-mode GUI that developer tools draw with: automatic layout of rows,
// labels, buttons, selection grids, sliders, text fields, gaps and scroll views, redrawn
// from scratch every pass. Each control takes the current value and returns the value
// after this pass's input, so the caller keeps all state. The desktop implements it over
// Dear ImGui; tests implement it with scripted input. Current() is set only while a pass
// is being drawn.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Looks of a tool window.
struct GuiSkin {
  float fontScale = 1.0f;
  glm::vec4 background{0.08f, 0.09f, 0.12f, 0.92f};
  glm::vec4 text{0.95f, 0.95f, 0.95f, 1.0f};
  glm::vec4 button{0.20f, 0.32f, 0.55f, 1.0f};
  glm::vec4 selected{0.85f, 0.55f, 0.15f, 1.0f};
};

class ImmediateGui {
 public:
  virtual ~ImmediateGui() = default;

  virtual void SetSkin(const GuiSkin& skin) = 0;
  // Controls between these two are laid out side by side; otherwise one under the other.
  virtual void BeginHorizontal() = 0;
  virtual void EndHorizontal() = 0;
  virtual void Label(std::string_view text) = 0;
  // True in the pass in which the button was clicked.
  virtual bool Button(std::string_view text) = 0;
  // A grid of toggle buttons, `perRow` to a row; the index chosen now (`selected` if none).
  virtual int SelectionGrid(int selected, std::span<const std::string> names, int perRow) = 0;
  virtual float HorizontalSlider(float value, float min, float max) = 0;
  // The field's text after this pass's typing.
  virtual std::string TextField(std::string_view text) = 0;
  virtual void Space(float pixels) = 0;
  // A scrolled region up to EndScrollView; returns the scroll position after input.
  virtual glm::vec2 BeginScrollView(glm::vec2 position) = 0;
  virtual void EndScrollView() = 0;

  static ImmediateGui* Current();
  static void SetCurrent(ImmediateGui* gui);
};

}  // namespace engine
