// The device a whole-game test runs on: a fresh in-memory store, a 720x1280 screen with no
// pointer or key input pending, a fixed seed, recorded haptics and a sound backend that
// counts plays. Or, for tests on a real backend, the main scene with only the store and
// the seed made fresh (the window keeps its own haptics and sound).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Random.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "tests/support/CountingAudio.h"

namespace test {

inline void UseGameTestDevice(std::map<std::string, int>& plays, uint64_t seed = 11) {
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  engine::Screen::SetSize(720, 1280);
  engine::PointerInput::Clear();
  engine::Keyboard::Clear();
  engine::Random::InitState(seed);
  engine::Haptics::Use(std::make_unique<engine::RecordingHaptics>());
  auto audio = std::make_unique<CountingAudio>();
  audio->plays = &plays;
  engine::Audio::SetBackend(std::move(audio));
}

// The real main scene on a fresh in-memory store and a fixed seed; null with `error` set
// when it cannot be built.
inline GameMain* BootMainScene(std::string& error, uint64_t seed = 11) {
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  engine::Random::InitState(seed);
  content::RegisterAll();
  return content::BuildMainScene(error);
}

}  // namespace test
