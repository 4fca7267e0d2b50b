// Sound registration: AudioConst keys mapped onto the generated files.
#include "content/Audio.h"

#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "game/shell/AudioConst.h"

namespace content {

std::filesystem::path AudioFile(const std::filesystem::path& dir, const char* key) {
  static constexpr std::string_view kPrefix = "Audio/";
  std::string_view name(key);
  // A key without the prefix is kept whole, so it still maps to a file below the audio folder.
  if (name.starts_with(kPrefix)) name.remove_prefix(kPrefix.size());
  return dir / "audio" / std::string(name);
}

void RegisterAudio(const std::filesystem::path& dir) {
  // The clip is registered under the full key, prefix included; only the path drops it.
  for (const char* key : AudioConst::All) engine::Assets::RegisterFile(key, AudioFile(dir, key));
}

}  // namespace content
