// The settings screen from the hall: the three toggles store their setting at once, the
// click is heard only while sound is on, music starts and stops with its toggle, and the
// two links reach the native pages.
#include <gtest/gtest.h>

#include "game/core/AudioMgr.h"
#include "game/screens/UIHall.h"
#include "game/screens/UIHallSetting.h"
#include "game/shell/GameConst.h"
#include "tests/game/screens/HallTestSupport.h"

namespace hallscreens {
namespace {

// Works the settings screen by taps from the hall and checks each toggle in several places: the
// stored setting, the sprite on its button, what is heard and the counted statistics event. Open
// needs the hall on screen, because it taps the hall's own button, and it gives null if the
// settings did not come up. Sprites are compared by identity with the screen's own list, which
// holds an on and an off picture for each toggle.
struct SettingTest : HallScreenTest {
  UIHallSetting* Open() {
    auto* hall = Screen<UIHall>(UIHall::Path);
    Tap(hall->M_Buttons[2].Get());  // Setbtn
    return Screen<UIHallSetting>(UIHallSetting::Path);
  }
  static const engine::Sprite* Shown(engine::Button* b) {
    return static_cast<engine::Image*>(b->targetGraphic.Get())->sprite.get();
  }
  bool MusicPlaying() const {
    // The lookup can give null, which counts as silence, as does a list whose voices have all
    // stopped.
    const auto* voices = game->AudioMgr->GetAllAS(UIHallSetting::kHallMusic);
    if (voices)
      for (auto* v : *voices)
        if (v->IsPlay()) return true;
    return false;
  }
  // Puts 0.2 s between sounds, so that closeness to the previous click cannot be the reason a
  // click is missing.
  void PastSoundWindow() { Seconds(0.2f); }
};

TEST_F(SettingTest, FreshInstallShowsSoundOnMusicOffHapticsOn) {
  Boot();
  UIHallSetting* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Stat("MAIN_PAGE_010"), 1u);
  // The list runs in pairs, on before off: 0 and 1 for sound, 2 and 3 for music, 4 and 5 for
  // haptics. So 0, 3 and 4 read as on, off, on.
  EXPECT_EQ(Shown(s->soundBtn.Get()), s->btnSprites[0].get());
  EXPECT_EQ(Shown(s->musicBtn.Get()), s->btnSprites[3].get());
  EXPECT_EQ(Shown(s->hapicBtn.Get()), s->btnSprites[4].get());
  // The version label is on the panel, in fine print.
  engine::GameObject* version = engine::Scene::Current().Find("Version");
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->ActiveInHierarchy());
  EXPECT_EQ(version->GetTransform().Parent(), &s->bg->GetTransform());
  auto* text = version->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), std::string("V") + GameConst::AppVersion + "_K19_P1");
  EXPECT_LT(text->fontSize, 32);
}

TEST_F(SettingTest, SoundToggleClicksOnlyWhileSoundWasOn) {
  Boot();
  UIHallSetting* s = Open();
  PastSoundWindow();
  // Counted after the screen has opened, so the tap in the hall is not part of the sum.
  const int clicks = Plays(AirUIBase::kClickSound);
  Tap(s->soundBtn.Get());
  EXPECT_FALSE(User().IsSound());
  EXPECT_EQ(Shown(s->soundBtn.Get()), s->btnSprites[1].get());
  // The setting before the tap decides: switching sound off still clicks, switching it on again
  // does not.
  EXPECT_EQ(Plays(AirUIBase::kClickSound), clicks + 1);
  PastSoundWindow();
  Tap(s->soundBtn.Get());
  EXPECT_TRUE(User().IsSound());
  EXPECT_EQ(Plays(AirUIBase::kClickSound), clicks + 1);
  EXPECT_EQ(Stat("MAIN_PAGE_013"), 2u);
}

TEST_F(SettingTest, MusicToggleStartsAndStopsTheHallMusicAndHapticsToggleIsStored) {
  Boot();
  EXPECT_FALSE(MusicPlaying());
  UIHallSetting* s = Open();
  Tap(s->musicBtn.Get());
  EXPECT_TRUE(User().IsMusic());
  EXPECT_TRUE(MusicPlaying());
  EXPECT_EQ(Shown(s->musicBtn.Get()), s->btnSprites[2].get());
  // The next round's hall keeps it playing while the old one goes.
  game->SwitchToGameStatus(SBGameStatus::GameStatus::Over);
  Seconds(1.3f);
  EXPECT_TRUE(MusicPlaying());
  // The screen must be fetched again, as the earlier pointer belongs to the previous round's hall.
  s = Open();
  Tap(s->musicBtn.Get());
  EXPECT_FALSE(User().IsMusic());
  EXPECT_FALSE(MusicPlaying());
  EXPECT_EQ(Stat("MAIN_PAGE_011"), 2u);

  Tap(s->hapicBtn.Get());
  EXPECT_FALSE(User().IsHaptic());
  // The default passed is 1, so reading 0 proves that the toggle wrote the key.
  EXPECT_EQ(engine::Prefs::GetInt("IsHaptic", 1), 0);
  EXPECT_EQ(Shown(s->hapicBtn.Get()), s->btnSprites[5].get());
  EXPECT_EQ(Stat("MAIN_PAGE_012"), 1u);
}

TEST_F(SettingTest, LinksOpenTheAgreementPagesAndCloseReturnsToTheHall) {
  Boot();
  UIHallSetting* s = Open();
  Tap(s->M_Buttons[0].Get());
  Tap(s->M_Buttons[1].Get());
  EXPECT_EQ(Calls("UserAgreement"), 1u);
  EXPECT_EQ(Calls("PrivacyPolicy"), 1u);
  Tap(s->M_CloseButton.Get());
  Frames(1);
  EXPECT_EQ(Screen<UIHallSetting>(UIHallSetting::Path), nullptr);
}

}  // namespace
}  // namespace hallscreens
