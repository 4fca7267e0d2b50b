// Sound sources on the null backend, which keeps a device's time on the engine's real clock.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Builds a silent mono clip at 1000 samples per second, so its length follows from the sample
// count: Clip(0.5f) has 500 samples and lasts 0.5 s.
std::shared_ptr<const AudioClip> Clip(float seconds) {
  return std::make_shared<const AudioClip>(
      AudioClip::FromSamples("c", std::vector<int16_t>(static_cast<size_t>(seconds * 1000)), 1000, 1));
}

struct AudioFixture : ::testing::Test {
  NullAudioBackend* backend = nullptr;
  App app{std::make_unique<HeadlessBackend>(50)};
  AudioSource* source = nullptr;

  void SetUp() override {
    auto b = std::make_unique<NullAudioBackend>();
    // The raw pointer is taken before the move, which leaves b empty. Audio owns the backend from
    // then on; the fixture only looks at it.
    backend = b.get();
    Audio::SetBackend(std::move(b));
    source = GameObject::Create("voice")->AddComponent<AudioSource>();
  }
  // Listener pause and volume are static and would carry over into the next test.
  void TearDown() override {
    AudioListener::SetPause(false);
    AudioListener::SetVolume(1);
  }
  // Advances 50 frames per second of sound. Adding 0.5 rounds to the nearest frame, so a product
  // just under a whole number does not lose one: 0.14 s gives 7 frames.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) app.Frame();
  }
};

TEST_F(AudioFixture, AClipPlaysForItsLengthInRealTime) {
  source->SetClip(Clip(0.5f));
  source->Play();
  Time::SetTimeScale(0);  // game time stands still; sound does not
  Run(0.3f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.3f, 1e-3f);
  // 0.3 + 0.2 reaches the clip's 0.5 s, so it ends by itself and its voice is given back.
  Run(0.2f);
  // Put back by hand, since TearDown resets only the listener.
  Time::SetTimeScale(1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(backend->VoiceCount(), 0);

  source->Play();  // again from the start
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0);
}

TEST_F(AudioFixture, ALoopPlaysUntilStopped) {
  source->SetClip(Clip(0.2f));
  source->SetLoop(true);
  source->Play();
  Run(0.5f);
  EXPECT_TRUE(source->IsPlaying());
  // 0.5 s into a 0.2 s loop is two full passes and 0.1 s of the third.
  EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(backend->VoiceCount(), 0);
}

TEST_F(AudioFixture, OneShotsOverlapFollowTheVolumeAndStopWithTheSource) {
  source->SetVolume(0.5f);
  source->PlayOneShot(Clip(0.2f), 0.5f);
  Run(0.1f);
  source->PlayOneShot(Clip(0.2f));
  EXPECT_EQ(backend->VoiceCount(), 2);
  // The first one-shot is now at 0.24 s, past its 0.2 s; the second is at 0.14 s.
  Run(0.14f);
  EXPECT_TRUE(source->IsPlaying());  // the first has ended, the second still sounds
  EXPECT_EQ(backend->VoiceCount(), 1);
  Run(0.1f);
  EXPECT_FALSE(source->IsPlaying());

  source->PlayOneShot(Clip(1), 0.5f);
  source->SetClip(Clip(1));
  source->Play();
  EXPECT_EQ(backend->VoiceCount(), 2);
  // An update without a frame moves no time on, so both voices must survive it.
  backend->Update();
  EXPECT_EQ(backend->VoiceCount(), 2);
  source->Stop();
  EXPECT_EQ(backend->VoiceCount(), 0);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFixture, VolumeAndMuteReachTheVoices) {
  source->SetClip(Clip(1));
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(Clip(1), 0.5f);
  // Sums what the backend was told for each voice, after source, one-shot and listener factors are
  // multiplied in.
  auto total = [this] {
    float sum = 0;
    for (VoiceId id : backend->Voices()) sum += backend->Volume(id);
    return sum;
  };
  // The clip plays at the source's 0.5, the one-shot at 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(total(), 0.5f + 0.25f, 1e-5f);
  source->SetVolume(1);  // applies at once to the clip and the one-shot
  EXPECT_NEAR(total(), 1.5f, 1e-5f);
  AudioListener::SetVolume(0.5f);
  EXPECT_NEAR(total(), 0.75f, 1e-5f);
  source->SetMute(true);
  EXPECT_FLOAT_EQ(total(), 0);
  EXPECT_TRUE(source->IsPlaying());  // muted sound keeps running
}

TEST_F(AudioFixture, PauseHoldsTheClock) {
  source->SetClip(Clip(0.4f));
  source->Play();
  Run(0.2f);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  // Longer than the 0.2 s left in the clip, so a clock that kept running would have ended it.
  Run(1);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);
  AudioListener::SetPause(true);
  Run(1);
  EXPECT_FALSE(source->IsPlaying());
  AudioListener::SetPause(false);
  Run(0.1f);
  EXPECT_NEAR(source->Time(), 0.3f, 1e-3f);
  // 0.3 + 0.12 = 0.42 s, past the clip's 0.4 s: the two pauses added nothing to its time.
  Run(0.12f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFixture, PlayOnAwakeAndDisableOrDestroyStops) {
  GameObject* go = GameObject::Create("music");
  // Deactivated before the component is added, so that the source is first enabled when it already
  // has its clip.
  go->SetActive(false);
  auto* music = go->AddComponent<AudioSource>();
  music->SetClip(Clip(10));
  go->SetActive(true);  // enabled with a clip: plays by itself
  EXPECT_TRUE(music->IsPlaying());
  go->SetActive(false);
  EXPECT_FALSE(music->IsPlaying());
  go->SetActive(true);
  EXPECT_TRUE(music->IsPlaying());
  Destroy(go);
  app.Frame();
  EXPECT_EQ(backend->VoiceCount(), 0);
}

}  // namespace
