// Registration of the game's sound clips: every AudioConst key is a file under
// <content>/audio/ (effects as WAV, music as MP3), written by scripts/gen-sounds.
#pragma once

#include <filesystem>

namespace content {

// The file behind a sound key ("Audio/EatFood.wav" -> <dir>/audio/EatFood.wav).
std::filesystem::path AudioFile(const std::filesystem::path& dir, const char* key);

// Registers every AudioConst key as a sound file below `dir`.
void RegisterAudio(const std::filesystem::path& dir);

}  // namespace content
