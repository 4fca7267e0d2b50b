// Where sound goes: a device backend (SDL2_mixer on the desktop) or the null backend,
// which plays nothing but keeps time as a device would. Voices are ids unique for the
// whole run, so an id from a replaced backend simply reads as not playing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Starts the clip from its beginning; 0 when it cannot play.
  virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Sounding now: started, not stopped, not paused, not run out.
  virtual bool IsPlaying(VoiceId voice) = 0;
  // Paused (by itself or with everything) and able to resume.
  virtual bool IsPaused(VoiceId voice) = 0;
  // Seconds into the clip (within the current loop).
  virtual float Time(VoiceId voice) = 0;
  // The listener's volume over every voice, and a pause of everything.
  virtual void SetMasterVolume(float volume) = 0;
  virtual void SetAllPaused(bool paused) = 0;
  // Per-frame bookkeeping (dropping finished voices).
  virtual void Update() {}

 protected:
  static VoiceId NextVoiceId();
};

// Keeps each voice's clock on the engine's real time since start-up (virtual in headless
// runs): a clip plays for its length, a looped one until stopped. A clip of unknown
// length (0) ends at once unless looped.
class NullAudioBackend : public AudioBackend {
 public:
  NullAudioBackend();
  ~NullAudioBackend() override;
  const char* Name() const override { return "null"; }
  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) override;
  bool IsPaused(VoiceId voice) override;
  float Time(VoiceId voice) override;
  void SetMasterVolume(float volume) override;
  void SetAllPaused(bool paused) override;
  void Update() override;
  // Voices not yet run out or stopped (paused ones included).
  int VoiceCount() const;
  std::vector<VoiceId> Voices() const;
  // The voice's volume with the listener's applied.
  float Volume(VoiceId voice) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's sound output; the null backend until the app installs a device one.
class Audio {
 public:
  static AudioBackend& Backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
};

}  // namespace engine
