/*
 * Turns a source's settings into calls on the audio backend. The source keeps only voice ids, one
 * in voice_ for the clip and a list in oneShots_, and 0 stands for no voice. Changes of volume or
 * mute go to voices already playing through ApplyVolume. Stop, which disabling and destruction
 * also run, forgets every id. The listener's volume and pause are shared by the whole program and
 * go to the backend directly.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/app/AppService.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
// Lets the backend drop finished voices once per frame.
struct AudioTicker {
  void Tick() { Audio::Backend().Update(); }
};

float g_listenerVolume = 1;
bool g_listenerPaused = false;
}  // namespace

AudioSource::AudioSource() { AppService<AudioTicker>::Get(); }

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

// Each one-shot keeps its own scale, so volume 0.5 and scale 0.4 give 0.2. Mute sends 0 but leaves
// volume_ alone, so unmuting restores the level.
void AudioSource::ApplyVolume() {
  AudioBackend& b = Audio::Backend();
  if (voice_) b.SetVolume(voice_, Effective(1));
  for (auto& s : oneShots_) b.SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::Play() {
  AudioBackend& b = Audio::Backend();
  if (voice_) b.Stop(voice_);
  // Cleared before the clip test, so that without a clip no id of a stopped voice remains.
  voice_ = 0;
  if (!clip_) return;
  voice_ = b.Play(clip_, Effective(1), loop_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Warning("audio: PlayOneShot without a clip on \"" + Name() + "\"");
    return;
  }
  // Drops finished one-shots first, or the list would grow with every shot.
  Prune();
  VoiceId v = Audio::Backend().Play(std::move(clip), Effective(volumeScale), false);
  if (v) oneShots_.push_back({v, volumeScale});
}

void AudioSource::Stop() {
  AudioBackend& b = Audio::Backend();
  if (voice_) b.Stop(voice_);
  voice_ = 0;
  for (auto& s : oneShots_) b.Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioBackend& b = Audio::Backend();
  if (voice_) b.SetPaused(voice_, true);
  for (auto& s : oneShots_) b.SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
  AudioBackend& b = Audio::Backend();
  if (voice_) b.SetPaused(voice_, false);
  for (auto& s : oneShots_) b.SetPaused(s.voice, false);
}

void AudioSource::Prune() const {
  AudioBackend& b = Audio::Backend();
  // Paused one-shots stay: they can still resume.
  std::erase_if(oneShots_, [&b](const OneShot& s) { return !b.IsPlaying(s.voice) && !b.IsPaused(s.voice); });
}

bool AudioSource::IsPlaying() const {
  AudioBackend& b = Audio::Backend();
  // A clip that ran out leaves voice_ set, so the id alone does not prove that it sounds.
  if (voice_ && b.IsPlaying(voice_)) return true;
  Prune();
  for (auto& s : oneShots_)
    if (b.IsPlaying(s.voice)) return true;
  return false;
}

float AudioSource::Time() const { return voice_ ? Audio::Backend().Time(voice_) : 0.0f; }

// OnDisable has stopped everything, so enabling again starts the clip over instead of resuming it.
void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioListener::SetVolume(float volume) {
  g_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
  Audio::Backend().SetMasterVolume(g_listenerVolume);
}
float AudioListener::GetVolume() { return g_listenerVolume; }
void AudioListener::SetPause(bool paused) {
  g_listenerPaused = paused;
  Audio::Backend().SetAllPaused(paused);
}
bool AudioListener::Paused() { return g_listenerPaused; }

}  // namespace engine
