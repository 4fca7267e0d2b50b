// Radar markers: where a marker goes for an off-screen bot, which way its arrow points,
// and a bot projected through the radar camera onto the canvas on the real loop.
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/SkiffRadar.h"
#include "game/match/UIRadar.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIRoot.h"
#include "tests/game/ai/AIFixture.h"

namespace test {
namespace {

// Points are offsets from the screen centre in pixels, with c the half size of a 720 x 1280
// screen. An off-screen coordinate is pulled back to c less a 40-pixel margin: y 900 becomes 640 -
// 40 = 600 while x stays 50, so each axis is clamped by itself. The last two rows fix the
// boundary: x = 360 counts as off screen yet is left where it is, and x = -360 counts as on
// screen.
TEST(SkiffRadarPlacement, PinsOffScreenPointsInsideTheEdge) {
  const glm::vec2 c(360, 640);
  struct Case {
    const char* name;
    glm::vec2 p;
    bool off;
    glm::vec2 placed;
  } cases[] = {
      {"on screen", {100, -200}, false, {100, -200}},
      {"straight above", {50, 900}, true, {50, 600}},
      {"below", {-20, -700}, true, {-20, -600}},
      {"beyond the left edge", {-500, 10}, true, {-320, 10}},
      {"beyond the right edge and the top", {400, 700}, true, {320, 600}},
      {"exactly on the right edge", {360, 0}, true, {360, 0}},
      {"exactly on the left edge", {-360, 0}, false, {-360, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // PlaceOffScreen rewrites its first argument, so it gets a copy; the check of p below must
    // follow the call.
    glm::vec2 p = k.p;
    EXPECT_EQ(SkiffRadar::PlaceOffScreen(p, c), k.off);
    EXPECT_EQ(p, k.placed);
  }
}

// Checks the angle by its effect, not its value: turning the up vector by it about z must give the
// unit vector from p to the origin. For (0, 600) that is (0, -1), half a turn.
TEST(SkiffRadarPlacement, ArrowPointsFromTheMarkerToTheCentre) {
  for (glm::vec2 p : {glm::vec2(0, 600), glm::vec2(320, 0), glm::vec2(-320, -600), glm::vec2(0, -600)}) {
    SCOPED_TRACE(p.x * 1000 + p.y);
    const float a = SkiffRadar::ArrowAngle(p);
    const glm::vec3 up = engine::math::Euler(0, 0, a) * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::distance(glm::vec2(up), glm::normalize(-p)), 0.0f, 1e-4f);
  }
  // 180 and -180 are the same half turn, so either sign passes.
  EXPECT_NEAR(std::abs(SkiffRadar::ArrowAngle({0, 600})), 180.0f, 1e-4f);
}

// A 720 x 1280 screen, an overlay canvas and a radar camera looking straight down with
// world +z at the top of the screen, seeing 20 units from bottom to top.
struct SkiffRadarTest : AIFixture {
  // An orthographic size of 10 is half the visible height, so 1280 pixels cover 20 units, 64
  // pixels each. The width then shows 720 / 64 = 11.25 units, about 5.6 to either side of the
  // camera.
  void SetUp() override {
    AIFixture::SetUp();
    engine::Camera::SetScreenSize(720, 1280);
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 10.0f;
    cam->GetTransform().SetPositionAndRotation({0, 50, 0}, engine::math::Euler(90, 0, 0));
  }

  static UIRadar* Marker(SkiffAI& bot) { return bot.skiffRadar ? bot.skiffRadar->uiRadar.Get() : nullptr; }
};

TEST_F(SkiffRadarTest, MarkerFollowsAnOffScreenBotAndHidesOnScreen) {
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 6);
  Hold(*bot);
  UIRadar* marker = Marker(*bot);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->img_bg->color, bot->uIColor.LightColor);
  EXPECT_EQ(marker->tex_num->color, bot->uIColor.LightColor);
  EXPECT_EQ(bot->skiffRadar->rectCenter, glm::vec2(360, 640));

  // The bot stands right under the camera, at the centre of the view, so no marker is due.
  Frames(1);
  EXPECT_FALSE(marker->Shown());

  // z = 30 projects to 30 * 64 = 1920 pixels above the centre, well past 640, so y is pinned; x =
  // 2 is inside the width and stays at 128.
  bot->GetTransform().SetPosition({2, 0, 30});  // far above the top edge
  Frames(1);
  ASSERT_TRUE(marker->Shown());
  EXPECT_EQ(marker->tex_num->GetText(), std::to_string(bot->Score()));
  const glm::vec3 at = marker->MoveTransform->LocalPosition();
  EXPECT_NEAR(at.y, 640.0f - SkiffRadar::kEdgeMargin, 1e-3f);
  EXPECT_NEAR(at.x, 2.0f * 64.0f, 0.5f);  // 1280 pixels over 20 units
  const glm::vec3 arrowUp = marker->RotateTransform->Rotation() * glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::distance(glm::vec2(arrowUp), glm::normalize(-glm::vec2(at))), 0.0f,
              1e-4f);  // at the centre

  // Now the other axis: -30 * 64 = -1920 lies past -360, so x is pinned one margin inside the left
  // edge.
  bot->GetTransform().SetPosition({-30, 0, 0});
  Frames(1);
  EXPECT_NEAR(marker->MoveTransform->LocalPosition().x, SkiffRadar::kEdgeMargin - 360.0f, 1e-3f);

  // Back at 64 pixels right and up, inside the view: a marker that has been shown must hide again.
  bot->GetTransform().SetPosition({1, 0, 1});
  Frames(1);
  EXPECT_FALSE(marker->Shown());
}

TEST_F(SkiffRadarTest, MarkerClosesWithTheMatchAndWithTheBot) {
  SkiffAI* a = MakeBot({0, 0, 0}, 0, 6);
  SkiffAI* b = MakeBot({5, 0, 0}, 0, 0);
  MakeBot({-5, 0, 0}, 0, 6);  // a third skiff, so one death does not end the match
  // Taken while both bots live: these refs turn false once the marker objects are gone, so closing
  // can be seen without going through a dead bot.
  engine::Ref<engine::GameObject> ma(&Marker(*a)->GetGameObject());
  engine::Ref<engine::GameObject> mb(&Marker(*b)->GetGameObject());
  b->OnBeDestroy(nullptr, "");
  Frames(1);
  EXPECT_FALSE(mb);
  EXPECT_TRUE(ma);
  // Bot a has not been destroyed, so here it is the change of match status alone that closes its
  // marker.
  Hooks().SwitchStatus(GameStatus::OverLoading);
  Frames(1);
  EXPECT_FALSE(ma);
}

// With the game's screen manager the markers are screens on the scene layer, several at once.
struct SkiffRadarScreensTest : AIFixture {
  std::unique_ptr<TarvoBasic::UI::UIMgr> screens;
  void SetUp() override {
    AIFixture::SetUp();
    TarvoBasic::UI::UIRoot::FindOrCreate();
    screens = std::make_unique<TarvoBasic::UI::UIMgr>();
    Hooks().Screens = screens.get();
  }
  // Hooks().Screens holds a plain pointer to the manager, so the base fixture is torn down while
  // the manager still exists.
  void TearDown() override {
    AIFixture::TearDown();
    screens.reset();
  }
};

TEST_F(SkiffRadarScreensTest, MarkersOpenAndCloseThroughTheScreenManager) {
  ASSERT_TRUE(screens->Usable());
  SkiffAI* a = MakeBot({0, 0, 0}, 0, 6);
  SkiffAI* b = MakeBot({5, 0, 0}, 0, 0);
  MakeBot({-5, 0, 0}, 0, 6);
  // One open marker screen per bot: three here, two after b's death, none once the match status
  // changes.
  EXPECT_EQ(screens->OpenCount(), 3u);
  UIRadar* marker = a->skiffRadar->uiRadar.Get();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetTransform().Parent(),
            &screens->GetUIParent(TarvoBasic::UI::UIType::SceneUI)->GetTransform());
  b->OnBeDestroy(nullptr, "");
  Frames(1);
  EXPECT_EQ(screens->OpenCount(), 2u);
  Hooks().SwitchStatus(GameStatus::OverLoading);
  Frames(1);
  EXPECT_EQ(screens->OpenCount(), 0u);
}

}  // namespace
}  // namespace test
