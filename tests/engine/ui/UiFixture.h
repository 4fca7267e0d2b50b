// A headless app with a 720x1280 screen, an event system and helpers to build UI
// trees and to press, move and lift a finger through the real input queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace test {

struct UiFixture : ::testing::Test {
  UiFixture() {
    engine::Screen::SetSize(720, 1280);
    engine::PointerInput::Clear();
    engine::TextInput::Clear();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  ~UiFixture() override {
    engine::PointerInput::Clear();
    engine::Screen::SetSize(720, 1280);
  }

  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};

  static engine::RectTransform* Rect(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(&go->GetTransform());
  }

  // A root overlay canvas with a scaler and a raycaster.
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
    go->SetLayer(engine::kUiLayer);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<engine::CanvasScaler>();
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
  }

  // A child rectangle with a point anchor at the parent's centre.
  static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                      glm::vec2 pos = glm::vec2(0.0f)) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, &parent->GetTransform());
    Rect(go)->SetSizeDelta(size);
    Rect(go)->SetAnchoredPosition(pos);
    return go;
  }

  static engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                  glm::vec2 pos = glm::vec2(0.0f)) {
    return MakeRect(name, parent, size, pos)->AddComponent<engine::Image>();
  }

  void Push(engine::PointerPhase phase, glm::vec2 p, int id = 0) { engine::PointerInput::Push(phase, p, id); }
  // Down and up in one frame each.
  void Tap(glm::vec2 p, int id = 0) {
    Push(engine::PointerPhase::Down, p, id);
    app.Frame();
    Push(engine::PointerPhase::Up, p, id);
    app.Frame();
  }
};

}  // namespace test
