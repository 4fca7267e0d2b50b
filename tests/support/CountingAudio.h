// Test sound backend: keeps time like the null backend and counts the sounds started, by clip name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace test {

class CountingAudio : public engine::NullAudioBackend {
 public:
  std::map<std::string, int>* plays = nullptr;
  engine::VoiceId Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) override {
    if (clip && plays) ++(*plays)[clip->name];
    return NullAudioBackend::Play(std::move(clip), volume, loop);
  }
};

}  // namespace test
