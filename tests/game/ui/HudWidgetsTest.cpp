// The progress bar, the scroll-direction switch and the world-space marker follower.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ui/HUDMgr.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/SizeToDragMode.h"
#include "tests/game/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

using engine::GameObject;
using TarvoBasic::UI::HUDMgr;
using uitest::MakeRect;
using uitest::Rect;

namespace {

using WidgetTest = uitest::UiTest;

// SetProgress writes straight to the image and is read back without a frame in between. Only the
// bar component is destroyed at the end: the image lives on, and its sprite must be null once the
// frame has run.
TEST_F(WidgetTest, ProgressBarFillsCaptionsAndLetsGoOfItsSprite) {
  GameObject* go = MakeRect("Bar", canvas, {300, 30});
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = std::make_shared<engine::Sprite>();
  // Starts at half full, so the 0 applied next is a visible change and not just the state the
  // image was already in.
  image->SetFillAmount(0.5f);
  auto* text = MakeRect("Caption", go, {300, 30})->AddComponent<engine::Text>();
  auto* bar = go->AddComponent<TarvoBasic::UI::ProgressBar>();
  bar->_value = image;
  bar->_num = text;

  bar->SetProgress(0.0f);  // the first value always applies
  EXPECT_EQ(image->FillAmount(), 0.0f);
  bar->SetProgress(0.75f);
  EXPECT_EQ(image->FillAmount(), 0.75f);
  EXPECT_EQ(bar->Progress(), 0.75f);
  bar->SetText("3/4");
  EXPECT_EQ(text->GetText(), "3/4");

  engine::Destroy(bar);
  app.Frame();
  EXPECT_EQ(image->sprite, nullptr);
}

// The view is 200 by 200. Content of 300 by 100 overflows only in width, and after the resize to
// 150 by 450 only in height, so both flags have to flip.
TEST_F(WidgetTest, ScrollViewScrollsOnlyWhereItsContentOverflows) {
  GameObject* view = MakeRect("View", canvas, {200, 200});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = MakeRect("Content", view, {300, 100});
  scroll->content = Rect(content);
  // Added last, because the flags are checked with no frame in between: the parent, the size and
  // the view's content must already be in place when the component wakes.
  content->AddComponent<TarvoBasic::UI::SizeToDragMode>();  // finds the view above it
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);

  Rect(content)->SetSizeDelta({150, 450});
  app.Frame();
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_TRUE(scroll->vertical);
}

TEST_F(WidgetTest, SizeSwitchWithoutScrollViewLogs) {
  test::LogCapture logs;
  GameObject* lone = MakeRect("Lone", canvas, {100, 100});
  lone->AddComponent<TarvoBasic::UI::SizeToDragMode>();
  // Adding the component and then resizing it gives two occasions to look for a view. The message
  // must still be logged exactly once.
  Rect(lone)->SetSizeDelta({120, 100});
  app.Frame();
  EXPECT_EQ(logs.Matching(" scrollRect is null").size(), 1u);
}

// Members initialise in the order they are declared, after the UiTest base. The two cameras stand
// at different places, so a marker position that is right for one is wrong for the other.
struct HudTest : uitest::UiTest {
  engine::Camera* MakeCamera(const char* name, glm::vec3 pos) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(pos);
    return go->AddComponent<engine::Camera>();
  }
  engine::Camera* world = MakeCamera("World", {0, 0, -10});
  engine::Camera* overlay = MakeCamera("Overlay", {100, 0, -20});
  GameObject* target = GameObject::Create("Target");
  GameObject* marker = GameObject::Create("Marker");
};

TEST_F(HudTest, MarkerStaysOverItsTargetAtItsOwnDepth) {
  marker->GetTransform().SetPosition({100, 0, -15});  // 5 in front of the overlay camera
  HUDMgr* hud = HUDMgr::Instance();
  hud->Add("bot", world, target, overlay, marker);
  // Target and marker are swapped here, so an Add that replaced the item would measure followZ
  // from the wrong object.
  hud->Add("bot", world, marker, overlay, target);  // an existing key keeps its item
  ASSERT_EQ(hud->itemDic.size(), 1u);
  // The depth is the marker's distance in front of the overlay camera when it was added: -15 -
  // (-20) = 5.
  EXPECT_NEAR(hud->itemDic["bot"].followZ, 5.0f, 1e-4f);

  target->GetTransform().SetPosition({2, 1, 0});
  app.Frame();
  // The target is projected by the world camera and the marker by the overlay camera. Screen x and
  // y must agree, while the marker's z stays at the 5 taken in Add and does not become the
  // target's depth.
  glm::vec3 seen = world->WorldToScreenPoint(target->GetTransform().Position());
  glm::vec3 shown = overlay->WorldToScreenPoint(marker->GetTransform().Position());
  EXPECT_NEAR(shown.x, seen.x, 1e-2f);
  EXPECT_NEAR(shown.y, seen.y, 1e-2f);
  EXPECT_NEAR(shown.z, 5.0f, 1e-3f);

  GameObject* other = GameObject::Create("Other");
  other->GetTransform().SetPosition({-3, 0, 0});
  hud->SetTarget("bot", other);
  // If this call reached the "bot" item, the marker would go back to the old target at x = 2 and
  // miss the check at x = -3.
  hud->SetTarget("ghost", target);  // unknown keys are ignored
  app.Frame();
  EXPECT_NEAR(overlay->WorldToScreenPoint(marker->GetTransform().Position()).x,
              world->WorldToScreenPoint({-3, 0, 0}).x, 1e-2f);

  // A destroyed target leaves the marker where it is.
  glm::vec3 before = marker->GetTransform().Position();
  engine::Destroy(other);
  Frames(2);
  EXPECT_EQ(marker->GetTransform().Position(), before);
  hud->Remove("bot");
  EXPECT_TRUE(hud->itemDic.empty());
}

}  // namespace
