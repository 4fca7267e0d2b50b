/*
 * Turns the developer tools' calls into Dear ImGui widgets inside one window. Controls draw
 * between BeginItem and EndItem, which open that window on first use, continue a row and keep the
 * id stack balanced. BeginPass must come before the controls because it resets the row, id and
 * scroll counters, and EndPass closes what is still open. Only the last scroll position is carried
 * from one pass to the next, to tell a caller's change from the user's.
 */
#include "engine/desktop/ImGuiImmediate.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine {
namespace {

constexpr float kMargin = 8.0f;
constexpr float kFieldWidth = 150.0f;
constexpr float kSliderWidth = 320.0f;
// Counts the terminating zero, so a field edits at most 127 bytes.
constexpr size_t kFieldBytes = 128;

ImVec4 Im(glm::vec4 c) { return ImVec4(c.x, c.y, c.z, c.w); }

}  // namespace

void ImGuiImmediate::BeginPass(glm::vec2 size) {
  size_ = size;
  windowOpen_ = false;
  horizontal_ = false;
  rowItems_ = 0;
  // ImGui keeps focus and drags by id, so counting from zero again gives a control the same id
  // each frame, as long as the controls before it stay the same.
  nextId_ = 0;
  scrollDepth_ = 0;
}

void ImGuiImmediate::EndPass() {
  // A pass that forgot to close its scroll view still leaves ImGui balanced.
  for (; scrollDepth_ > 0; --scrollDepth_) {
    ImGui::EndChild();
    ImGui::PopID();
  }
  // ImGui wants End after Begin whatever Begin returned, which is why BeginItem ignores its
  // result.
  if (windowOpen_) ImGui::End();
  windowOpen_ = false;
}

void ImGuiImmediate::SetSkin(const GuiSkin& skin) {
  ImGuiStyle& style = ImGui::GetStyle();
  style.Colors[ImGuiCol_WindowBg] = Im(skin.background);
  style.Colors[ImGuiCol_ChildBg] = Im(skin.background);
  style.Colors[ImGuiCol_Text] = Im(skin.text);
  style.Colors[ImGuiCol_Button] = Im(skin.button);
  style.Colors[ImGuiCol_SliderGrab] = Im(skin.selected);
  ImGui::GetIO().FontGlobalScale = skin.fontScale;
}

void ImGuiImmediate::BeginItem() {
  if (!windowOpen_) {
    ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin));
    ImGui::SetNextWindowSize(ImVec2(size_.x - 2 * kMargin, size_.y * 0.8f));
    ImGui::Begin("##devtools", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    windowOpen_ = true;
  }
  // The first item of a row finds the count at 0 and starts a new line; later ones find 1 or more
  // and join it.
  if (horizontal_ && rowItems_++ > 0) ImGui::SameLine();
  ImGui::PushID(nextId_++);
}

void ImGuiImmediate::EndItem() { ImGui::PopID(); }

void ImGuiImmediate::BeginHorizontal() {
  horizontal_ = true;
  rowItems_ = 0;
}

void ImGuiImmediate::EndHorizontal() { horizontal_ = false; }

void ImGuiImmediate::Label(std::string_view text) {
  BeginItem();
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  EndItem();
}

bool ImGuiImmediate::Button(std::string_view text) {
  BeginItem();
  // ImGui needs a zero-terminated label, which a string_view does not promise.
  bool clicked = ImGui::Button(std::string(text).c_str());
  EndItem();
  return clicked;
}

int ImGuiImmediate::SelectionGrid(int selected, std::span<const std::string> names, int perRow) {
  // Keeps the division and the remainder below away from zero.
  perRow = std::max(perRow, 1);
  BeginItem();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // With 424 pixels available, spacing 8 and 4 per row, each button gets (424 - 24) / 4 = 100.
  const float width = (ImGui::GetContentRegionAvail().x - spacing * static_cast<float>(perRow - 1)) /
                      static_cast<float>(perRow);
  int chosen = selected;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i % static_cast<size_t>(perRow) != 0) ImGui::SameLine();
    // Compares with the incoming selection, not `chosen`, so a click cannot unbalance the colour
    // push and pop.
    const bool on = static_cast<int>(i) == selected;
    if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyle().Colors[ImGuiCol_SliderGrab]);
    // Lets equal names in the grid remain separate buttons.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(names[i].c_str(), ImVec2(width, 0))) chosen = static_cast<int>(i);
    ImGui::PopID();
    if (on) ImGui::PopStyleColor();
  }
  EndItem();
  return chosen;
}

float ImGuiImmediate::HorizontalSlider(float value, float min, float max) {
  BeginItem();
  ImGui::SetNextItemWidth(kSliderWidth);
  ImGui::SliderFloat("##slider", &value, min, max, "%.2f");
  EndItem();
  return value;
}

std::string ImGuiImmediate::TextField(std::string_view text) {
  BeginItem();
  // While the field has focus ImGui keeps its own copy of the text being typed, so the
  // value the caller derives from it may lag without undoing the typing.
  char buffer[kFieldBytes] = {};
  // Copying one byte less than the buffer holds leaves its final zero in place.
  std::memcpy(buffer, text.data(), std::min(text.size(), kFieldBytes - 1));
  ImGui::SetNextItemWidth(kFieldWidth);
  std::string out(text);
  if (ImGui::InputText("##field", buffer, sizeof buffer)) out = buffer;
  EndItem();
  return out;
}

void ImGuiImmediate::Space(float pixels) {
  BeginItem();
  ImGui::Dummy(horizontal_ ? ImVec2(pixels, 0) : ImVec2(0, pixels));
  EndItem();
}

glm::vec2 ImGuiImmediate::BeginScrollView(glm::vec2 position) {
  BeginItem();
  ImGui::BeginChild("##scroll", ImVec2(0, 0), true);
  ++scrollDepth_;
  glm::vec2 now(ImGui::GetScrollX(), ImGui::GetScrollY());
  // A position the caller changed on its own is applied (from the next frame on, as ImGui
  // scrolls); otherwise the user's scrolling wins.
  if (position != lastScroll_) {
    ImGui::SetScrollX(position.x);
    ImGui::SetScrollY(position.y);
    now = position;
  }
  // If the caller hands back 40 while the user has scrolled to 60, 40 still matches the stored
  // value, so 60 is returned and stored; passing 0 next differs from 60 and moves the view.
  lastScroll_ = now;
  return now;
}

void ImGuiImmediate::EndScrollView() {
  if (scrollDepth_ == 0) return;
  ImGui::EndChild();
  --scrollDepth_;
  // Pops the id BeginScrollView left pushed for the whole view, after the child is closed.
  EndItem();
}

}  // namespace engine
