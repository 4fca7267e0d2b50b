// The developer panel drawn through Dear ImGui in an offscreen window: every tab draws
// with balanced layout calls, its Chinese labels reach the font, and a click on a tab of
// the grid selects it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/DevGui.h"
#include "game/ai/SkiffAIConfig.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/screens/UIWGUI.h"
#include "tests/desktop/SdlMouse.h"
#include "tests/desktop/render/OffscreenFixture.h"

namespace {

class DevPanelViewTest : public test::OffscreenFixture {
 protected:
  MainConfig main;
  SkiffAIConfig ai;
  SkiffConfig skiff;
  UserConfig user;
  ShopSkillConfig skill;
  MapConfig map;

  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    ai.SkiffAIConfigStructs.resize(3);
    ai.AiLevelIndexStructs.resize(2);
    skiff.SkiffConfigStructs.resize(3);
    skill.SkillAttackRates.resize(4);
    skill.SkillAttackRanges.resize(4);
    map.MapStructs.resize(3);
    user.aiConfig = &ai;

    app_->GetScene().BeginConstruction();
    auto* go = engine::GameObject::Create("UIWG");
    panel_ = go->AddComponent<UIWGUI>();
    panel_->mainConfig = &main;
    panel_->shipAIConfig = &ai;
    panel_->skiffConfig = &skiff;
    panel_->userConfig = &user;
    panel_->skillConfig = &skill;
    panel_->mapConfig = &map;
    app_->GetScene().EndConstruction();
  }
  void TearDown() override { engine::PointerInput::Clear(); }

  void Mouse(Uint32 type, int x, int y) { test::PushMouse(windowId_, type, x, y); }

  UIWGUI* panel_ = nullptr;
  Uint32 windowId_ = 0;
};

TEST_F(DevPanelViewTest, EveryPageDrawsAndTheGridTakesClicks) {
  ASSERT_TRUE(engine::DevGui::HasDrawCallbacks());
  for (int tab = 0; tab < UIWGUI::CloseTab; ++tab) {
    panel_->index = tab;
    app_->Frame();
    app_->Frame();  // new characters rebuild the font for the next frame
  }
  bool hasGlyphs = false;
  int check = engine::DevGui::AddDrawCallback([&] {
    hasGlyphs = ImGui::GetFont()->FindGlyphNoFallback(U'探') && ImGui::GetFont()->FindGlyphNoFallback(U'逃');
  });
  app_->Frame();
  engine::DevGui::RemoveDrawCallback(check);
  EXPECT_TRUE(hasGlyphs);
  panel_->index = UIWGUI::Bot;
  app_->Frame();
  KeepShot("devpanel.png");

  // The grid spans the window's width, five tabs to a row: the second tab's middle.
  panel_->index = 0;
  app_->Frame();
  const int x = 720 * 3 / 10, y = 30;
  for (Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    Mouse(type, x, y);
    app_->Frame();
  }
  app_->Frame();
  EXPECT_EQ(panel_->index, UIWGUI::Bot);

  engine::Destroy(&panel_->GetGameObject());
  app_->Frame();
  EXPECT_FALSE(engine::DevGui::HasDrawCallbacks());
}

}  // namespace
