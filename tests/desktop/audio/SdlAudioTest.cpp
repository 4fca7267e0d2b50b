// The SDL2_mixer backend on SDL's dummy and disk drivers (the machines have no sound card).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/desktop/audio/SdlAudioBackend.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// A square wave, loud enough to find in the mixed output.
std::shared_ptr<const AudioClip> Tone(float seconds, bool asWavFile) {
  int freq = 22050;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * freq));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 12000 : -12000;
  if (asWavFile)
    return std::make_shared<const AudioClip>(AudioClip::FromEncoded("tone", EncodeWav(samples, freq, 1)));
  return std::make_shared<const AudioClip>(AudioClip::FromSamples("tone", std::move(samples), freq, 1));
}

struct DriverScope {
  explicit DriverScope(const char* driver) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DriverScope() {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  std::string saved;
};

struct LogLines {
  LogLines() {
    id = Log::AddCallback([this](LogSeverity s, std::string_view m) {
      if (s >= LogSeverity::Warning) lines.emplace_back(m);
      if (s == LogSeverity::Info && m.find("audio: decoded") != std::string_view::npos)
        decoded.emplace_back(m);
    });
  }
  ~LogLines() { Log::RemoveCallback(id); }
  std::vector<std::string> lines;
  std::vector<std::string> decoded;  // the info lines of first decodes
  int id;
};

// Opens the backend and checks that SDL (not the null fallback) came up on `driver`.
SdlAudioBackend* OpenOn(std::unique_ptr<AudioBackend>& holder, const std::string& driver) {
  holder = SdlAudioBackend::Open();
  auto* sdl = dynamic_cast<SdlAudioBackend*>(holder.get());
  EXPECT_NE(sdl, nullptr);
  if (sdl) {
    EXPECT_EQ(sdl->Driver(), driver);
  }
  return sdl;
}

TEST(SdlAudio, PlaysGeneratedAndWavClipsOnTheDummyDriver) {
  DriverScope driver("dummy");
  LogLines log;
  std::unique_ptr<AudioBackend> backend;
  SdlAudioBackend* sdl = OpenOn(backend, "dummy");
  ASSERT_NE(sdl, nullptr);
  EXPECT_TRUE(log.lines.empty());

  VoiceId a = backend->Play(Tone(0.2f, true), 1, false);
  VoiceId b = backend->Play(Tone(0.2f, false), 0.5f, true);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_TRUE(backend->IsPlaying(a));
  backend->SetPaused(b, true);
  EXPECT_TRUE(backend->IsPaused(b));
  EXPECT_FALSE(backend->IsPlaying(b));
  backend->SetPaused(b, false);

  // More voices than channels: the mixer makes more.
  std::vector<VoiceId> many;
  // Long enough to be still playing when checked on a slow, busy machine.
  auto longTone = Tone(10, false);
  for (int i = 0; i < 40; ++i) many.push_back(backend->Play(longTone, 0.1f, false));
  for (VoiceId v : many) EXPECT_TRUE(backend->IsPlaying(v));
  EXPECT_GE(sdl->ChannelCount(), 42);
  // What was heard shows in the log: one line per clip name, with its length.
  ASSERT_EQ(log.decoded.size(), 1u);
  EXPECT_NE(log.decoded[0].find("\"tone\" (0.20 s)"), std::string::npos) << log.decoded[0];

  SDL_Delay(600);
  backend->Update();
  EXPECT_FALSE(backend->IsPlaying(a));  // ran out
  EXPECT_TRUE(backend->IsPlaying(b));   // looped
  backend->Stop(b);
  EXPECT_FALSE(backend->IsPlaying(b));
}

TEST(SdlAudio, UndecodableClipIsReportedAndDoesNotPlay) {
  DriverScope driver("dummy");
  auto backend = SdlAudioBackend::Open();
  LogLines log;
  auto junk = std::make_shared<const AudioClip>(AudioClip::FromEncoded("junk", std::vector<uint8_t>(64, 7)));
  EXPECT_EQ(backend->Play(junk, 1, false), 0u);
  EXPECT_EQ(backend->Play(junk, 1, false), 0u);
  ASSERT_EQ(log.lines.size(), 1u);  // once per clip
  EXPECT_NE(log.lines[0].find("junk"), std::string::npos);
}

TEST(SdlAudio, NoDeviceFallsBackToTheDummyDriverWithOneLine) {
  DriverScope driver("no-such-driver");
  LogLines log;
  std::unique_ptr<AudioBackend> backend;
  ASSERT_NE(OpenOn(backend, "dummy"), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("dummy"), std::string::npos);
}

// What the disk driver wrote while `play` ran: every sample as a fraction of full scale.
// Closing the device flushes the file.
std::vector<float> RecordOnDisk(const std::function<void(AudioBackend&)>& play) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("skiffs_mix_" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  Uint16 format = 0;
  {
    DriverScope driver("disk");
    std::unique_ptr<AudioBackend> backend;
    if (!OpenOn(backend, "disk")) return {};
    int freq = 0, channels = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    play(*backend);
  }
  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);
  std::vector<float> samples;
  if (format == AUDIO_F32SYS) {
    samples.resize(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  } else if (format == AUDIO_S16SYS) {
    std::vector<int16_t> s16(bytes.size() / sizeof(int16_t));
    std::memcpy(s16.data(), bytes.data(), s16.size() * sizeof(int16_t));
    for (int16_t v : s16) samples.push_back(static_cast<float>(v) / 32768.0f);
  } else {
    ADD_FAILURE() << "unexpected mixer format " << format;
  }
  return samples;
}

size_t FullScale(const std::vector<float>& samples) {
  return static_cast<size_t>(std::count_if(samples.begin(), samples.end(),
                                           [](float v) { return std::fabs(v) >= 32767.0f / 32768.0f; }));
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

std::shared_ptr<const AudioClip> GameClip(const std::string& file) {
  std::ifstream in(std::string(SKIFFS_CONTENT_DIR) + "/audio/" + file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << file;
  return std::make_shared<const AudioClip>(AudioClip::FromEncoded(file, std::move(bytes)));
}

TEST(SdlAudio, DiskDriverOutputIsNotSilent) {
  const std::vector<float> samples = RecordOnDisk([](AudioBackend& backend) {
    ASSERT_NE(backend.Play(Tone(0.3f, true), 1, false), 0u);
    SDL_Delay(500);
  });
  ASSERT_GT(samples.size(), 1000u);
  const size_t loud = static_cast<size_t>(std::count_if(
      samples.begin(), samples.end(), [](float v) { return std::fabs(v) > 2000.0f / 32768.0f; }));
  EXPECT_GT(loud, 1000u);
}

// The hall's payout as the game plays it: the hall music at the music volume, the coins
// landing at the shell's fastest effect pace at the effect volume, and the fly-in sound,
// all on top of each other. None of it may reach full scale, and one effect on its own
// keeps the loudness it was made with.
TEST(SdlAudio, ThePayoutOverTheHallMusicNeverClipsAndOneEffectKeepsItsLoudness) {
  constexpr float kMusic = 0.5f, kEffect = 0.8f;  // the settings a fresh install starts with
  auto music = GameClip("bg_HALL.mp3");
  auto coin = GameClip("FlyGold.wav");
  const std::vector<float> payout = RecordOnDisk([&](AudioBackend& backend) {
    ASSERT_NE(backend.Play(music, kMusic, true), 0u);
    SDL_Delay(200);
    for (int i = 0; i < 15; ++i) {
      ASSERT_NE(backend.Play(coin, kEffect, false), 0u);
      SDL_Delay(100);
    }
    SDL_Delay(400);
  });
  ASSERT_GT(payout.size(), 44100u);
  EXPECT_EQ(FullScale(payout), 0u);
  EXPECT_LE(Peak(payout), 0.9f);

  const std::vector<float> alone = RecordOnDisk([&](AudioBackend& backend) {
    ASSERT_NE(backend.Play(coin, kEffect, false), 0u);
    SDL_Delay(600);
  });
  ASSERT_GT(alone.size(), 10000u);
  // The clip peaks at 0.631 of full scale; played at 0.8 it stays within a step of the
  // mixer's 128 volume levels of that.
  EXPECT_NEAR(Peak(alone), 0.631f * kEffect, 0.01f);
}

}  // namespace
