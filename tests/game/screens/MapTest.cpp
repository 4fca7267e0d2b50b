// Map selection: the best record on the card, choosing an unlocked map rebuilds the
// ground, announces the change and closes; a locked map stays out of reach.
#include "game/screens/UIMap.h"
#include "tests/game/screens/SkinMapFixture.h"

namespace screenstest {
namespace {

// Opens the map carousel over the hall, scrolls it with its arrow and taps the centre card, then
// checks the stored choice, the event, the ground and whether the screen closed. Which cards are
// locked depends on the experience level, set before opening.
struct MapTest : SelectFixture {
  // Hides the fixture's template of the same name and adds 60 frames, 1.2 s, for the carousel to
  // come to rest.
  UIMap* Open() {
    UIMap* map = GameFixture::Open<UIMap>("Game/UI/UIMap");
    Frames(60);
    return map;
  }
};

TEST_F(MapTest, ChoosingAnUnlockedMapRebuildsTheGroundAnnouncesItAndCloses) {
  game->UserCfg->SetEXLevel(1);
  game->mapConfig->MapStructs[1].SetBestRecord(37);
  std::vector<int> changes;
  // Registered before the screen opens, so the single entry expected below also shows that opening
  // and scrolling announce nothing.
  EventDispatchSync::EventDispatch::RegisterReceiver<int>(EventConst::UpdateChangeMap,
                                                          [&](int i) { changes.push_back(i); });
  UIMap* screen = Open();
  ASSERT_NE(screen, nullptr);
  // There are twice as many cards as maps, so cards are found by their map index, not by position.
  ASSERT_EQ(screen->items.size(), 2 * game->mapConfig->MapStructs.size());
  EXPECT_EQ(First(screen->items, 1)->recordTex->GetText(), "最佳纪录 ：37");
  UISFMapItem* locked = First(screen->items, 2);
  EXPECT_EQ(locked->uIMapStatus, UIMapStatus::Locking);
  EXPECT_EQ(locked->levelInfoTex->GetText(), "等级 3 解锁");
  EXPECT_EQ(Centre(screen->items)->index, 0);

  engine::GameObject* ground = Logic()->GroundObj.Get();
  Tap(Child(screen, "RightBtn"));
  Frames(60);
  UISFMapItem* centre = Centre(screen->items);
  ASSERT_EQ(centre->index, 1);

  Tap(ButtonOf(centre));
  EXPECT_EQ(game->mapConfig->MapSelectIndex(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  app.Frame();
  EXPECT_NE(Logic()->GroundObj.Get(), ground);
  EXPECT_NE(Logic()->GroundObj.Get(), nullptr);
  EXPECT_EQ(Screen<UIMap>("Game/UI/UIMap"), nullptr);
}

TEST_F(MapTest, ALockedCardCannotBeChosen) {
  game->UserCfg->SetEXLevel(0);
  UIMap* screen = Open();
  ASSERT_NE(screen, nullptr);
  Tap(Child(screen, "RightBtn"));
  Frames(60);
  UISFMapItem* centre = Centre(screen->items);
  // Confirms that the locked card sits in the centre; otherwise the tap would prove nothing.
  ASSERT_EQ(centre->uIMapStatus, UIMapStatus::Locking);
  Tap(PointOf(ButtonOf(centre)));  // where its hidden button would be
  EXPECT_EQ(game->mapConfig->MapSelectIndex(), 0);
  EXPECT_NE(Screen<UIMap>("Game/UI/UIMap"), nullptr);
}

}  // namespace
}  // namespace screenstest
