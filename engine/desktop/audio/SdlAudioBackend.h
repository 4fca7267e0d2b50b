// Sound on the desktop through SDL2_mixer: each voice takes a mixer channel (more are
// made when all are busy) and each clip is decoded once into a chunk kept while a clip
// object holds it. Without a sound device it plays on SDL's dummy driver; failing that,
// the app gets the null backend. Either fallback says so in one log line. The first
// decode of each clip is logged with its length, so a run's log shows what was heard.
// The mixer sums in floating point and a peak limiter on its output keeps many sounds at
// once (a payout's coins on the hall music) from clipping.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/PeakLimiter.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // The device, the dummy driver, or (when neither opens) a NullAudioBackend.
  static std::unique_ptr<AudioBackend> Open();
  ~SdlAudioBackend() override;

  const char* Name() const override { return name_.c_str(); }
  // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", "disk", ...).
  const std::string& Driver() const { return driver_; }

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
  int ChannelCount() const;

 private:
  SdlAudioBackend(std::string driver, int frequency, int channels);
  static void LimitMix(void* self, uint8_t* stream, int bytes);
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    int channel = -1;
    bool loop = false;
    bool paused = false;
    double start = 0;
    double pausedSince = 0;
    float length = 0;
  };
  struct Chunk {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;  // null: could not be decoded (reported once)
    float length = 0;
  };
  Voice* Owned(VoiceId id);  // the voice while its channel is still its own
  Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  double Elapsed(const Voice& v) const;

  std::string driver_;
  std::string name_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;
  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::unordered_set<std::string> announced_;  // clip names whose decode was logged
  bool allPaused_ = false;
  double allPausedSince_ = 0;
  int mixChannels_ = 2;
  PeakLimiter limiter_;  // touched only on the mixer's thread
};

}  // namespace engine
