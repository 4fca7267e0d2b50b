// A sound source on a game object: one clip played (optionally looped) with Play, plus
// any number of one-shots laid over it. Volume and mute apply at once to everything the
// source is playing. Disabling or destroying the source stops it.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/object/Component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // (Re)starts the clip from its beginning.
  void Play();
  // Plays `clip` once over whatever this source is playing, at volume x `volumeScale`.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The clip or a one-shot is sounding (paused: no).
  bool IsPlaying() const;
  // Seconds into the clip.
  float Time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  float Effective(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
  void Prune() const;
  void ApplyVolume();

  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  bool playOnAwake_ = true;
  VoiceId voice_ = 0;
  mutable std::vector<OneShot> oneShots_;
};

// The ear of the scene: a volume over every sound and a pause of all of them.
class AudioListener : public Behaviour {
 public:
  static void SetVolume(float volume);
  static float GetVolume();
  static void SetPause(bool paused);
  static bool Paused();
};

}  // namespace engine
