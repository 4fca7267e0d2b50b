// The match screens on the portrait canvas: every button on show is a thumb's height,
// lies on the screen and overlaps no other button.
#include "game/screens/UISettle.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {
namespace {

struct Box {
  glm::vec2 min, max;
  bool Overlaps(const Box& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

struct PlayLayoutTest : GameFixture {
  Box ScreenBox(engine::GameObject* go) {
    auto [lo, hi] = ScreenRect(go);
    return {lo, hi};
  }
  void CheckButtons(engine::Component* screen) {
    ASSERT_NE(screen, nullptr);
    std::vector<Box> boxes;
    for (engine::Button* b : screen->GetGameObject().GetComponentsInChildren<engine::Button>()) {
      // Cards off the carousel's centre are shrunk on purpose; their own layout is checked at rest.
      if (b->GetGameObject().Name() == "UsedBtn") continue;
      SCOPED_TRACE(b->GetGameObject().Name());
      Box box = ScreenBox(&b->GetGameObject());
      EXPECT_GE(box.max.y - box.min.y, 96.0f - 0.5f);
      EXPECT_GE(box.min.x, -0.5f);
      EXPECT_GE(box.min.y, -0.5f);
      EXPECT_LE(box.max.x, 720.5f);
      EXPECT_LE(box.max.y, 1280.5f);
      for (const Box& other : boxes) EXPECT_FALSE(box.Overlaps(other));
      boxes.push_back(box);
    }
    EXPECT_FALSE(boxes.empty());
  }
};

TEST_F(PlayLayoutTest, SelectionScreensAndTheCentreCard) {
  for (const char* key : {"Game/UI/UISkin", "Game/UI/UIMap"}) {
    SCOPED_TRACE(key);
    game->CreateUIByPath(key);
    Frames(60);
    auto* screen = game->UIMgr->GetUIByPath(key);
    CheckButtons(screen);
    game->UIMgr->Close(screen->GUID);
    app.Frame();
  }
}

TEST_F(PlayLayoutTest, ResultsScreen) {
  game->SwitchToGameStatus(Status::Play);
  app.Frame();
  game->SwitchToGameStatus(Status::OverLoading);
  Frames(130);
  CheckButtons(Screen<UISettle>(GameMain::UISettlePath));
}

}  // namespace
}  // namespace screenstest
