// Where the game's content files are found, and registration of its sprites: each key of
// content/SpriteKeys.h is a PNG under <content>/sprites/, loaded as a sprite whose texture
// is the file's path and whose size is read from the PNG header.
#pragma once

#include <filesystem>

#include "engine/assets/AssetTypes.h"

namespace content {

// $SKIFFS_CONTENT when set (an installed game), else the source tree's content/ folder.
std::filesystem::path ContentDir();

// The PNG behind a sprite key ("Sprites/Skins/Dart" -> <dir>/sprites/Skins/Dart.png).
std::filesystem::path SpriteFile(const std::filesystem::path& dir, const char* key);

// Registers a lazy loader under every key of sprite_keys::All, reading files below `dir`.
void RegisterSprites(const std::filesystem::path& dir);

}  // namespace content
