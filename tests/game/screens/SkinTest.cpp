// Skin selection on the whole game: the cards' three states and the level unlock, the
// carousel stepped with the arrows, choosing a card, and opening on the hall's newest skin.
#include <cmath>

#include "game/screens/UISkin.h"
#include "tests/game/screens/SkinMapFixture.h"

namespace screenstest {

namespace {

struct SkinTest : SelectFixture {
  UISkin* Open() {
    UISkin* skin = GameFixture::Open<UISkin>("Game/UI/UISkin");
    Frames(60);  // the carousel comes to rest
    return skin;
  }
};

TEST_F(SkinTest, CardsShowLockedUnlockedAndInUseAndUnlockByLevel) {
  game->UserCfg->SetEXLevel(2);
  UISkin* screen = Open();
  ASSERT_NE(screen, nullptr);
  const size_t skins = game->SkiffCfg->SkiffConfigStructs.size();
  ASSERT_EQ(screen->items.size(), 2 * skins);

  UISFSkinItem* used = First(screen->items, 0);
  EXPECT_EQ(used->uIMapStatus, UIMapStatus::Used);
  EXPECT_EQ(used->btnTex->GetText(), "使用中");
  EXPECT_FALSE(used->UsedBtn->button->Interactable());

  // Level 2 reaches skin 1: unlocked and stored the moment its card is shown.
  UISFSkinItem* reached = First(screen->items, 1);
  EXPECT_EQ(reached->uIMapStatus, UIMapStatus::Unlocked);
  EXPECT_EQ(reached->btnTex->GetText(), "使用");
  EXPECT_TRUE(game->SkiffCfg->SkiffConfigStructs[1].airSkinCfg.isUnLock());
  EXPECT_FALSE(reached->loackImage->ActiveSelf());

  UISFSkinItem* locked = First(screen->items, 3);
  EXPECT_EQ(locked->uIMapStatus, UIMapStatus::Locking);
  EXPECT_EQ(locked->levelInfoTex->GetText(), "等级 6 解锁");
  EXPECT_TRUE(locked->loackImage->ActiveSelf());
  EXPECT_FALSE(locked->UsedBtn->GetGameObject().ActiveSelf());
  EXPECT_EQ(locked->shopImage->color, locked->colorGray);
  EXPECT_FALSE(game->SkiffCfg->SkiffConfigStructs[3].airSkinCfg.isUnLock());
}

TEST_F(SkinTest, ArrowsStepTheCarouselAndChoosingAnUnlockedSkinSelectsItAndCloses) {
  game->UserCfg->SetEXLevel(2);
  std::vector<int> announced;
  EventDispatchSync::EventDispatch::RegisterReceiver<int32_t>(EventConst::UpdateSkinIndex,
                                                              [&](int32_t i) { announced.push_back(i); });
  UISkin* screen = Open();
  ASSERT_NE(screen, nullptr);
  UISFSkinItem* centre = Centre(screen->items);
  ASSERT_EQ(centre->index, 0);  // the skin in use

  // Pressing the skin in use changes nothing and keeps the screen.
  Tap(ButtonOf(centre));
  EXPECT_NE(Screen<UISkin>("Game/UI/UISkin"), nullptr);

  Tap(Child(screen, "RightBtn"));
  Frames(60);
  centre = Centre(screen->items);
  ASSERT_EQ(centre->index, 1);
  Tap(Child(screen, "LeftBtn"));
  Frames(60);
  EXPECT_EQ(Centre(screen->items)->index, 0);
  Tap(Child(screen, "RightBtn"));
  Frames(60);

  Tap(ButtonOf(Centre(screen->items)));
  EXPECT_EQ(game->SkiffCfg->SkiffCurrentIndex(), 1);
  EXPECT_EQ(announced, std::vector<int>{1});
  app.Frame();
  EXPECT_EQ(Screen<UISkin>("Game/UI/UISkin"), nullptr);
}

TEST_F(SkinTest, OpensOnTheSkinTheHallAnnounced) {
  game->UserCfg->SetEXLevel(8);
  AnnouncingHall::skin = 4;
  game->SwitchToGameStatus(Status::Over);  // back through a new hall that knows the announcement
  app.Frame();
  UISkin* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Centre(screen->items)->index, 4);
}

}  // namespace
}  // namespace screenstest
