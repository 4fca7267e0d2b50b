// Sprite registration: PNG files described by the table in content/SpriteKeys.h.
#include "content/Sprites.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "content/SpriteKeys.h"
#include "engine/assets/Assets.h"
#include "engine/log/Log.h"

namespace content {
namespace {

// The part of a key that SpriteFile drops, because the folder on disk is the lower-case "sprites".
constexpr std::string_view kSpritePrefix = "Sprites/";

// Width and height from a PNG's IHDR chunk; false when the file is not a PNG. The pixels
// are decoded by the renderer when it makes the texture, not here.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  // Just enough of the file to reach the size: 8 bytes of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height.
  std::array<unsigned char, 24> head{};
  // A missing file and one shorter than 24 bytes both end here.
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return false;
  if (std::string_view(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") return false;
  // PNG stores numbers with the high byte first: 00 00 01 00 is 256. The unsigned casts keep the
  // shift by 24 well defined.
  auto be32 = [&](int at) {
    return static_cast<int>((uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) |
                            (uint32_t(head[at + 2]) << 8) | uint32_t(head[at + 3]));
  };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0;
}

}  // namespace

std::filesystem::path ContentDir() {
  // An empty variable counts as unset and falls back to the built-in folder.
  const char* env = std::getenv("SKIFFS_CONTENT");
  if (env && *env) return env;
  return SKIFFS_CONTENT_DIR;
}

std::filesystem::path SpriteFile(const std::filesystem::path& dir, const char* key) {
  std::string_view name(key);
  if (name.starts_with(kSpritePrefix)) name.remove_prefix(kSpritePrefix.size());
  return dir / "sprites" / (std::string(name) + ".png");
}

void RegisterSprites(const std::filesystem::path& dir) {
  for (const sprite_keys::SpriteInfo& info : sprite_keys::All) {
    std::filesystem::path file = SpriteFile(dir, info.key);
    // The lambda holds copies of the record and path, since it runs after this loop has moved on.
    // Files are opened on loading, not here.
    engine::Assets::RegisterLoader<engine::Sprite>(
        info.key, [info, file]() -> std::shared_ptr<const engine::Sprite> {
          int width = 0;
          int height = 0;
          if (!ReadPngSize(file, width, height)) return nullptr;  // the loader logs the failed key
          if (width != info.width || height != info.height) {
            engine::Log::Warning("sprites: " + file.string() + " is " + std::to_string(width) + "x" +
                                 std::to_string(height) + ", expected " + std::to_string(info.width) + "x" +
                                 std::to_string(info.height));
          }
          auto sprite = std::make_shared<engine::Sprite>();
          sprite->name = info.key;
          // Just the path goes into the sprite, so a file with a good header but damaged pixels
          // still passes this loader.
          sprite->texture = file.string();
          sprite->size = {width, height};
          sprite->border = {info.border[0], info.border[1], info.border[2], info.border[3]};
          return sprite;
        });
  }
}

}  // namespace content
