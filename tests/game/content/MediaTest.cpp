// The generated sounds and sprites: every key loads, files match the key table, and the
// effects are audible without clipping.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/Audio.h"
#include "content/Content.h"
#include "content/SpriteKeys.h"
#include "content/Sprites.h"
#include "engine/assets/Assets.h"
#include "game/shell/AudioConst.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using engine::Assets;
namespace keys = content::sprite_keys;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The 16-bit samples of a PCM WAV file's data chunk (empty when there is none).
std::vector<int16_t> WavSamples(const std::vector<uint8_t>& b) {
  auto le32 = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = le32(at + 4);
    if (std::memcmp(&b[at], "data", 4) == 0) {
      size = std::min<uint32_t>(size, uint32_t(b.size() - at - 8));
      std::vector<int16_t> out(size / 2);
      std::memcpy(out.data(), &b[at + 8], out.size() * 2);
      return out;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override { Assets::Clear(); }
  void TearDown() override { Assets::Clear(); }
};

TEST_F(MediaTest, EverySoundKeyLoadsAndTheEffectsAreAudibleWithoutClipping) {
  content::RegisterAudio(content::ContentDir());
  for (const char* key : AudioConst::All) {
    SCOPED_TRACE(key);
    auto clip = Assets::Load<engine::AudioClip>(key);
    ASSERT_TRUE(clip);
    if (EndsWith(key, ".mp3")) {
      // Music: an MPEG audio frame up front, and big enough to hold a loop of several seconds.
      ASSERT_GT(clip->encoded.size(), 20000u);
      EXPECT_EQ(clip->encoded[0], 0xFF);
      EXPECT_EQ(clip->encoded[1] & 0xE0, 0xE0);
      continue;
    }
    EXPECT_GT(clip->length, 0.02f);
    EXPECT_LT(clip->length, 2.0f);  // effects stay short
    EXPECT_EQ(clip->channels, 1);
    std::vector<int16_t> samples = WavSamples(clip->encoded);
    ASSERT_FALSE(samples.empty());
    int peak = 0;
    double sum = 0;
    for (int16_t s : samples) {
      peak = std::max(peak, std::abs(int(s)));
      sum += double(s) * s;
    }
    double rms = std::sqrt(sum / samples.size()) / 32768.0;
    EXPECT_GT(peak, 32768 / 4);  // clearly audible
    EXPECT_LT(peak, 32767);      // no sample at full scale: not clipped
    EXPECT_GT(rms, 0.05);        // sound over the whole clip, not a lone spike
  }
}

TEST_F(MediaTest, EverySpriteKeyLoadsWithItsTableSizeAndDecodes) {
  content::RegisterSprites(content::ContentDir());
  for (const keys::SpriteInfo& info : keys::All) {
    SCOPED_TRACE(info.key);
    auto sprite = Assets::Load<engine::Sprite>(info.key);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size.x, info.width);
    EXPECT_EQ(sprite->size.y, info.height);
    EXPECT_EQ(sprite->border.x, info.border[0]);
    EXPECT_EQ(sprite->border.w, info.border[3]);
    // The texture is the PNG itself: it decodes at that size and is not blank.
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(sprite->texture.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << sprite->texture;
    EXPECT_EQ(w, info.width);
    EXPECT_EQ(h, info.height);
    int visible = 0;
    for (int i = 0; i < w * h; ++i) visible += px[i * 4 + 3] > 0;
    stbi_image_free(px);
    EXPECT_GT(visible, w * h / 10);
  }
}

TEST_F(MediaTest, KeyTableAndSpriteFilesMatchOneToOne) {
  std::set<std::string> tableFiles;
  for (const keys::SpriteInfo& info : keys::All) {
    EXPECT_TRUE(
        tableFiles.insert(content::SpriteFile(content::ContentDir(), info.key).generic_string()).second)
        << "duplicate key " << info.key;
  }
  std::set<std::string> files;
  for (auto& e : std::filesystem::recursive_directory_iterator(content::ContentDir() / "sprites"))
    if (e.path().extension() == ".png") files.insert(e.path().generic_string());
  EXPECT_EQ(files, tableFiles);
  // The configuration names skin and map pictures by these keys.
  EXPECT_STREQ(keys::SkinsDart, "Sprites/Skins/Dart");
  EXPECT_STREQ(keys::Num[7], "Sprites/num_7");
}

TEST_F(MediaTest, RegisterAllRegistersEverySoundAndSprite) {
  content::RegisterAll();
  for (const char* key : AudioConst::All) EXPECT_EQ(Assets::KindOf(key), engine::AssetKind::AudioClip) << key;
  for (const keys::SpriteInfo& info : keys::All)
    EXPECT_EQ(Assets::KindOf(info.key), engine::AssetKind::Sprite) << info.key;
}

TEST_F(MediaTest, ContentFolderFollowsTheOverrideAndMissingFilesFailTheLoad) {
  test::ScratchDir dir;
  ASSERT_EQ(setenv("SKIFFS_CONTENT", dir.Path().c_str(), 1), 0);
  EXPECT_EQ(content::ContentDir(), dir.Path());
  // A PNG that is not a PNG, and one that is missing: both loads fail, naming their key.
  std::filesystem::create_directories(dir / "sprites");
  { std::ofstream(content::SpriteFile(dir.Path(), keys::Badge)) << "not a picture"; }
  test::LogCapture log;
  content::RegisterSprites(content::ContentDir());
  EXPECT_FALSE(Assets::Load<engine::Sprite>(keys::Badge));
  EXPECT_FALSE(Assets::Load<engine::Sprite>(keys::IconStar));
  EXPECT_EQ(log.Matching(keys::Badge, engine::LogSeverity::Error).size(), 1u);
  EXPECT_EQ(log.Matching(keys::IconStar, engine::LogSeverity::Error).size(), 1u);
  ASSERT_EQ(unsetenv("SKIFFS_CONTENT"), 0);
  EXPECT_EQ(content::ContentDir(), std::filesystem::path(SKIFFS_CONTENT_DIR));
}

}  // namespace
