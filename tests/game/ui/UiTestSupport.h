// Shared by the UI framework's tests: a headless 720x1280 app with the game's UI root
// (event system, "Canvas", "Main"), every log channel on, and a finger driven through
// the real input queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/XDebug.h"
#include "game/ui/UIHooks.h"
#include "game/ui/UIRoot.h"

namespace uitest {

inline engine::RectTransform* Rect(engine::GameObject* go) {
  return static_cast<engine::RectTransform*>(&go->GetTransform());
}

// A child rectangle with a point anchor at the parent's centre.
inline engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                    glm::vec2 pos = glm::vec2(0.0f)) {
  auto* go =
      engine::GameObject::CreateWith<engine::RectTransform>(name, parent ? &parent->GetTransform() : nullptr);
  go->SetLayer(5);
  Rect(go)->SetSizeDelta(size);
  Rect(go)->SetAnchoredPosition(pos);
  return go;
}

struct UiTest : ::testing::Test {
  UiTest() {
    engine::Screen::SetSize(720, 1280);
    engine::PointerInput::Clear();
    XDebug::SetLogActive(0xFFFFFFFFu);
    canvas = TarvoBasic::UI::UIRoot::FindOrCreate();
  }
  ~UiTest() override {
    engine::PointerInput::Clear();
    TarvoBasic::UI::UIHooks::PlayAudio = nullptr;
    XDebug::SetLogActive(logState_);
  }

 private:
  uint32_t logState_ = XDebug::curState;

 public:
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // 0.02 s a frame
  engine::GameObject* canvas = nullptr;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
  void Push(engine::PointerPhase phase, glm::vec2 p) { engine::PointerInput::Push(phase, p, 0); }
  void Down(glm::vec2 p) {
    Push(engine::PointerPhase::Down, p);
    app.Frame();
  }
  void Move(glm::vec2 p) {
    Push(engine::PointerPhase::Move, p);
    app.Frame();
  }
  void Up(glm::vec2 p) {
    Push(engine::PointerPhase::Up, p);
    app.Frame();
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
  }
  // The finger moves from `from` to `to` in `steps` equal moves, one frame each.
  void Slide(glm::vec2 from, glm::vec2 to, int steps) {
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
  }

  static constexpr glm::vec2 kCentre{360.0f, 640.0f};
};

}  // namespace uitest
