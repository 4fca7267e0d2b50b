// The developer GUI on the desktop backend: drawn over the frame only while the game has a
// callback, with the game's Chinese strings in its font, and taking the mouse over its
// windows while the rest of the screen stays the game's.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/input/PointerInput.h"
#include "engine/render/DevGui.h"
#include "tests/desktop/SdlMouse.h"

namespace {

class DevGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetImGuiGlyphStrings({"开始游戏", "调试面板：金币"});
    std::string error;
    auto backend = engine::SdlBackend::CreateOffscreen(&error, 1.0f / 60);
    if (!backend) GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
    backend_ = backend.get();
    app_ = std::make_unique<engine::App>(std::move(backend));
    windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    engine::PointerInput::Clear();
  }
  void TearDown() override {
    if (callback_) engine::DevGui::RemoveDrawCallback(callback_);
    engine::PointerInput::Clear();
  }

  void Mouse(Uint32 type, int x, int y) { test::PushMouse(windowId_, type, x, y); }
  // Moves there, presses and releases, a frame each; returns the pointer-down events the game saw.
  int Click(int x, int y) {
    engine::PointerInput::Clear();
    int downs = 0;
    for (Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      Mouse(type, x, y);
      app_->Frame();
      for (const auto& ev : engine::PointerInput::Drain()) downs += ev.phase == engine::PointerPhase::Down;
    }
    app_->Frame();
    return downs;
  }

  std::unique_ptr<engine::App> app_;
  engine::SdlBackend* backend_ = nullptr;
  Uint32 windowId_ = 0;
  int callback_ = 0;
};

TEST_F(DevGuiTest, PanelDrawsWithTheGamesGlyphsAndKeepsItsClicks) {
  EXPECT_TRUE(engine::DevGui::Available());
  app_->Frame();
  auto before = backend_->ReadPixels();

  int clicks = 0;
  bool hasGlyphs = false;
  ImVec2 lo, hi;
  callback_ = engine::DevGui::AddDrawCallback([&] {
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("调试面板");
    if (ImGui::Button("开始游戏", ImVec2(200, 60))) ++clicks;
    lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    ImGui::End();
    hasGlyphs = ImGui::GetFont()->FindGlyphNoFallback(U'游') && ImGui::GetFont()->FindGlyphNoFallback(U'板');
  });
  app_->Frame();
  auto after = backend_->ReadPixels();
  if (std::getenv("SKIFFS_KEEP_SHOTS")) backend_->SaveScreenshot("/tmp/skiffs_devgui.png", nullptr);
  EXPECT_TRUE(hasGlyphs);
  // The window covers (100..400, 100..300), image rows from the top; nothing else changed.
  size_t changedInside = 0, changedOutside = 0;
  for (int y = 0; y < 1280; ++y) {
    for (int x = 0; x < 720; ++x) {
      size_t i = (static_cast<size_t>(y) * 720 + x) * 4;
      bool changed = before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
      (x >= 98 && x < 402 && y >= 98 && y < 302 ? changedInside : changedOutside) += changed;
    }
  }
  EXPECT_GT(changedInside, 30000u);
  EXPECT_EQ(changedOutside, 0u);

  // A click on the button is the GUI's; one beside the window is the game's.
  int bx = static_cast<int>((lo.x + hi.x) / 2), by = static_cast<int>((lo.y + hi.y) / 2);
  EXPECT_EQ(Click(bx, by), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Click(600, 900), 1);
  EXPECT_EQ(clicks, 1);

  // Without callbacks nothing is drawn and every click is the game's.
  engine::DevGui::RemoveDrawCallback(callback_);
  callback_ = 0;
  app_->Frame();
  EXPECT_EQ(backend_->ReadPixels(), before);
  EXPECT_EQ(Click(bx, by), 1);
}

}  // namespace
