// Where the UI framework reaches the game shell. The shell sets these at start-up; while
// one is unset the UI simply does without it (tests set them to record the calls).
//   PlayAudio: a sound effect by resource key ("Audio/UIClick.wav"); the shell's own
//   operation applies the sound setting and its rate limit, so widgets call it freely.
#pragma once

#include <functional>
#include <string>

namespace TarvoBasic::UI {

struct UIHooks {
  static inline std::function<void(const std::string& key)> PlayAudio;

  static void Audio(const std::string& key) {
    if (PlayAudio) PlayAudio(key);
  }
};

}  // namespace TarvoBasic::UI
