// The immediate-mode GUI of the developer tools over Dear ImGui: one tool window, opened
// by the first control of a pass and closed at its end, so callbacks that draw with ImGui
// directly get no empty window. Controls get ids by their order in the pass.
#pragma once

#include "engine/render/ImmediateGui.h"

namespace engine {

class ImGuiImmediate : public ImmediateGui {
 public:
  // Between ImGui::NewFrame and ImGui::Render; `size` is the frame in logical pixels.
  void BeginPass(glm::vec2 size);
  void EndPass();

  void SetSkin(const GuiSkin& skin) override;
  void BeginHorizontal() override;
  void EndHorizontal() override;
  void Label(std::string_view text) override;
  bool Button(std::string_view text) override;
  int SelectionGrid(int selected, std::span<const std::string> names, int perRow) override;
  float HorizontalSlider(float value, float min, float max) override;
  std::string TextField(std::string_view text) override;
  void Space(float pixels) override;
  glm::vec2 BeginScrollView(glm::vec2 position) override;
  void EndScrollView() override;

 private:
  // Opens the window when needed, puts the next control beside the previous one inside a
  // row, and gives it the next id (popped by EndItem).
  void BeginItem();
  void EndItem();

  glm::vec2 size_{0.0f};
  bool windowOpen_ = false;
  bool horizontal_ = false;
  int rowItems_ = 0;
  int nextId_ = 0;
  int scrollDepth_ = 0;
  glm::vec2 lastScroll_{0.0f};
};

}  // namespace engine
