// The generated sounds as the game's mixer decodes them: every clip decodes, and each music
// loop comes out exactly one loop long with matching ends, so it repeats without a gap.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "content/Audio.h"
#include "content/Sprites.h"
#include "engine/assets/Assets.h"
#include "engine/desktop/audio/SdlAudioBackend.h"
#include "game/shell/AudioConst.h"

namespace {

using engine::Assets;

struct Loop {
  const char* key;
  double seconds;  // bars x beats / tempo, as scripts/gen-sounds writes them
};
constexpr Loop kLoops[] = {{AudioConst::BGMHall, 16 * 60.0 / 75}, {AudioConst::BGMPlay, 32 * 60.0 / 126}};

TEST(MusicLoop, EveryClipDecodesAndTheMusicLoopsAreSeamless) {
  Assets::Clear();
  content::RegisterAudio(content::ContentDir());
  auto backend = engine::SdlAudioBackend::Open();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels)) GTEST_SKIP() << "no mixer";
  ASSERT_EQ(format, AUDIO_F32SYS);  // the mixer sums in floating point

  auto decode = [](const char* key) -> Mix_Chunk* {
    auto clip = Assets::Load<engine::AudioClip>(key);
    if (!clip) return nullptr;
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(clip->encoded.data(), int(clip->encoded.size())), 1);
  };
  for (const char* key : AudioConst::All) {
    Mix_Chunk* chunk = decode(key);
    EXPECT_NE(chunk, nullptr) << key << ": " << Mix_GetError();
    if (chunk) Mix_FreeChunk(chunk);
  }
  for (const Loop& loop : kLoops) {
    SCOPED_TRACE(loop.key);
    Mix_Chunk* chunk = decode(loop.key);
    ASSERT_NE(chunk, nullptr);
    const auto* s = reinterpret_cast<const float*>(chunk->abuf);
    long frames = long(chunk->alen) / (long(sizeof(float)) * channels);
    // No encoder delay or padding left in: a longer chunk would stutter at every repeat.
    EXPECT_NEAR(double(frames), loop.seconds * rate, 1.0);
    // The last sample leads into the first without a jump (no click at the seam).
    EXPECT_LT(std::fabs(s[(frames - 1) * channels] - s[0]), 1.0f / 50);
    Mix_FreeChunk(chunk);
  }
  backend.reset();
  Assets::Clear();
}

}  // namespace
