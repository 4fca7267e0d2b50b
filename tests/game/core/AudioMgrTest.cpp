// The audio manager on the engine's sound sources (null backend, on the loop's clock).
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "game/core/AudioMgr.h"
#include "game/core/XDebug.h"
#include "tests/game/core/CoreTestSupport.h"

using TarvoBasic::Common::AudioMgr;
using AT = AudioMgr::AudioType;
using PT = AudioMgr::PlayType;

namespace {

// Fixture for the voice tests. Silent clips of known length play on frames of 0.02 s, so a test
// lets a sound end by running enough frames, and then reads the manager's voice list and clip
// table directly. The app is a base-class member, so it is still alive when TearDown clears the
// assets.
struct Sound : coretest::LoopFixture {
  AudioMgr* mgr = nullptr;
  void SetUp() override {
    auto clip = [](const char* name, float seconds) {
      // One channel at 8000 samples a second: 0.5 s gives 4000 zero samples.
      return engine::AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * 8000)),
                                            8000, 1);
    };
    // In frames, Eat lasts 25, Click 5 and bg 250; the waits in the tests depend on these lengths.
    engine::Assets::Register("Audio/Eat.wav", clip("eat", 0.5f));
    engine::Assets::Register("Audio/Click.wav", clip("click", 0.1f));
    engine::Assets::Register("Audio/bg.mp3", clip("bg", 5));
    mgr = AudioMgr::Create();
  }
  // The asset registry is static, so entries left here would carry over into the next test.
  void TearDown() override { engine::Assets::Clear(); }
  // Voices are indexed in the order they were added; at() throws if the expected voice was never
  // made.
  engine::AudioSource* Source(size_t i) { return mgr->asList.at(i)->mAS.Get(); }
};

TEST_F(Sound, EffectsTakeIdleVoicesAndGrowTheSetOnlyWhenAllPlay) {
  EXPECT_EQ(mgr->GetGameObject().Name(), "AudioMgr");
  for (int i = 0; i < 3; ++i) {
    // One frame per turn is far less than Eat's 25, so earlier voices are still busy and each play
    // needs a new one.
    mgr->Play("Audio/Eat.wav", false, PT::NoLimit, AT::effect);
    app.Frame();
  }
  EXPECT_EQ(mgr->asList.size(), 3u);
  EXPECT_EQ(mgr->GetAllAS("Audio/Eat.wav")->size(), 3u);
  Frames(30);  // all have finished
  mgr->Play("Audio/Eat.wav", false, PT::OnShot, AT::effect);
  EXPECT_EQ(mgr->asList.size(), 3u);
  // With three idle voices, the first in the list is taken.
  EXPECT_TRUE(Source(0)->IsPlaying());
  EXPECT_FALSE(Source(1)->IsPlaying());
}

TEST_F(Sound, OnlyOneRestartsTheSameVoice) {
  mgr->Play("Audio/bg.mp3", true, PT::OnlyOne, AT::back);
  Frames(10);
  float before = Source(0)->Time();
  mgr->Play("Audio/bg.mp3", true, PT::OnlyOne, AT::back);
  EXPECT_EQ(mgr->asList.size(), 1u);
  // About 0.2 s had played, so a smaller time shows a restart and not an ignored call.
  EXPECT_LT(Source(0)->Time(), before);
  EXPECT_TRUE(Source(0)->Loop());
}

TEST_F(Sound, ChannelVolumeAppliesToPlayingVoicesAndLaterPlays) {
  mgr->Play("Audio/bg.mp3", true, PT::OnlyOne, AT::back);
  mgr->Play("Audio/Eat.wav", false, PT::NoLimit, AT::effect);
  mgr->Play("Audio/Eat.wav", false, PT::NoLimit, AT::effect);
  mgr->SetVoice(AT::effect, 0.3f);
  EXPECT_FLOAT_EQ(Source(1)->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(Source(2)->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(Source(0)->Volume(), 1.0f);  // music keeps its channel's
  // No frame has run, so voices 0 to 2 are still busy and Click gets index 3.
  mgr->Play("Audio/Click.wav", false, PT::NoLimit, AT::effect);
  EXPECT_FLOAT_EQ(Source(3)->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(mgr->GetVoice(AT::back), 1.0f);
}

TEST_F(Sound, ReusingTheLastVoiceOfAClipReleasesIt) {
  mgr->Play("Audio/Click.wav", false, PT::NoLimit, AT::effect);
  EXPECT_TRUE(engine::Assets::IsLoaded("Audio/Click.wav"));
  Frames(10);
  mgr->Play("Audio/Eat.wav", false, PT::NoLimit, AT::effect);
  EXPECT_EQ(mgr->asList.size(), 1u);
  EXPECT_FALSE(engine::Assets::IsLoaded("Audio/Click.wav"));
  EXPECT_EQ(mgr->audioDic.count("Audio/Click.wav"), 0u);
  Frames(30);
  mgr->Play("Audio/Click.wav", false, PT::NoLimit, AT::effect);
  // The second build shows that the clip had really been unloaded, not just dropped from the
  // table.
  EXPECT_EQ(engine::Assets::BuildCount("Audio/Click.wav"), 2);
}

TEST_F(Sound, FadedStopEndsTheVoiceAndItsNextPlayUsesTheChannelVolume) {
  mgr->SetVoice(AT::back, 0.8f);
  mgr->Play("Audio/bg.mp3", true, PT::OnlyOne, AT::back);
  mgr->Stop("Audio/bg.mp3", 0.5f);
  // The 0.5 s fade takes 25 frames: still sounding after 10, over after 30.
  Frames(10);
  EXPECT_LT(Source(0)->Volume(), 0.8f);
  EXPECT_TRUE(Source(0)->IsPlaying());
  Frames(20);
  EXPECT_FALSE(Source(0)->IsPlaying());
  mgr->Play("Audio/bg.mp3", true, PT::OnlyOne, AT::back);
  EXPECT_FLOAT_EQ(Source(0)->Volume(), 0.8f);

  // Played again while fading: the old fade no longer stops it.
  mgr->Stop("Audio/bg.mp3", 0.5f);
  Frames(5);
  mgr->Play("Audio/bg.mp3", true, PT::OnlyOne, AT::back);
  // The old fade had 20 frames left, so 40 would expose a late stop.
  Frames(40);
  EXPECT_TRUE(Source(0)->IsPlaying());
  EXPECT_FLOAT_EQ(Source(0)->Volume(), 0.8f);

  mgr->Stop("Audio/bg.mp3", 0);  // at once
  EXPECT_FALSE(Source(0)->IsPlaying());
}

TEST_F(Sound, MissingClipIsReportedAndSkipped) {
  test::LogCapture logs;
  XDebug::SetLogActive(0xFFFFFFFF);
  mgr->Play("Audio/None.wav", false, PT::NoLimit, AT::effect);
  // The log mask is static state; it is reset before the checks.
  XDebug::SetLogActive(0);
  EXPECT_TRUE(coretest::HasLine(logs, "error:[NoName]no audio:Audio/None.wav"));
  EXPECT_TRUE(mgr->asList.empty());
  EXPECT_EQ(mgr->audioDic.size(), 0u);
}

}  // namespace
