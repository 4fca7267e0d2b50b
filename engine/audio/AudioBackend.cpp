/*
 * Simulates playback with timestamps and holds the process's current backend. A voice stores a
 * start time, and its position is worked out on demand as the distance from it, so nothing
 * advances per frame. Ending a pause moves that start forward by the length of the pause. Queries
 * such as IsPlaying build on Elapsed and RunOut.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/time/Time.h"

namespace engine {

VoiceId AudioBackend::NextVoiceId() {
  static VoiceId next = 0;
  return ++next;
}

struct NullAudioBackend::Impl {
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    double start = 0;        // real time the clip would have started with no pauses
    double pausedSince = 0;  // while paused
  };
  std::unordered_map<VoiceId, Voice> voices;
  float master = 1;
  bool allPaused = false;
  double allPausedSince = 0;

  static double Now() { return Time::RealtimeSinceStartup(); }

  // A pause freezes the clock at the moment it began: start 10, paused at 13 and asked at 20 gives
  // 3 seconds. The floor covers a voice started while everything is paused: start 17 against
  // allPausedSince 15 gives 0, not -2.
  double Elapsed(const Voice& v) const {
    double now = Now();
    if (v.paused) now = std::min(now, v.pausedSince);
    if (allPaused) now = std::min(now, allPausedSince);
    return std::max(now - v.start, 0.0);
  }
  bool RunOut(const Voice& v) const { return !v.loop && Elapsed(v) >= v.clip->length; }
  Voice* Find(VoiceId id) {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }
};

NullAudioBackend::NullAudioBackend() : impl_(std::make_unique<Impl>()) {}
NullAudioBackend::~NullAudioBackend() = default;

VoiceId NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip) return 0;
  VoiceId id = NextVoiceId();
  Impl::Voice v;
  v.clip = std::move(clip);
  v.volume = volume;
  v.loop = loop;
  v.start = Impl::Now();
  impl_->voices.emplace(id, std::move(v));
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) { impl_->voices.erase(voice); }

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v || v->paused == paused) return;
  if (paused) {
    v->pausedSince = Impl::Now();
  } else {
    // After a pause from 13 to 20, a start of 10 becomes 17, so the position is still 3.
    v->start += Impl::Now() - v->pausedSince;
  }
  v->paused = paused;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (Impl::Voice* v = impl_->Find(voice)) v->volume = volume;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) {
  Impl::Voice* v = impl_->Find(voice);
  return v && !v->paused && !impl_->allPaused && !impl_->RunOut(*v);
}

bool NullAudioBackend::IsPaused(VoiceId voice) {
  Impl::Voice* v = impl_->Find(voice);
  return v && (v->paused || impl_->allPaused) && !impl_->RunOut(*v);
}

float NullAudioBackend::Time(VoiceId voice) {
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return 0;
  double t = impl_->Elapsed(*v);
  double len = v->clip->length;
  // fmod by zero gives NaN, so a clip without a length is handled first. With length 4 and 9.5
  // seconds elapsed, a loop reads 1.5 and a single play 4.
  if (len <= 0) return v->loop ? static_cast<float>(t) : 0.0f;
  return static_cast<float>(v->loop ? std::fmod(t, len) : std::min(t, len));
}

void NullAudioBackend::SetMasterVolume(float volume) { impl_->master = volume; }

void NullAudioBackend::SetAllPaused(bool paused) {
  if (impl_->allPaused == paused) return;
  if (paused) {
    impl_->allPausedSince = Impl::Now();
  } else {
    double shift = Impl::Now() - impl_->allPausedSince;
    for (auto& [id, v] : impl_->voices) {
      v.start += shift;
      // A voice paused on its own before the global pause needs both times moved, or its frozen
      // position would shrink by the length of the global pause.
      if (v.paused) v.pausedSince += shift;
    }
  }
  impl_->allPaused = paused;
}

void NullAudioBackend::Update() {
  // Until this erases a finished voice, Time reports its full length; afterwards it reports 0.
  std::erase_if(impl_->voices, [this](const auto& kv) { return impl_->RunOut(kv.second); });
}

int NullAudioBackend::VoiceCount() const {
  int n = 0;
  for (auto& [id, v] : impl_->voices)
    if (!impl_->RunOut(v)) ++n;
  return n;
}

std::vector<VoiceId> NullAudioBackend::Voices() const {
  std::vector<VoiceId> out;
  for (auto& [id, v] : impl_->voices)
    if (!impl_->RunOut(v)) out.push_back(id);
  return out;
}

float NullAudioBackend::Volume(VoiceId voice) const {
  auto it = impl_->voices.find(voice);
  return it == impl_->voices.end() ? 0.0f : it->second.volume * impl_->master;
}

namespace {
std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}
}  // namespace

AudioBackend& Audio::Backend() {
  if (!Current()) Current() = std::make_unique<NullAudioBackend>();
  return *Current();
}

// Destroys the previous backend, so a reference from Backend() must not be kept across this call.
// After a null, the next Backend() creates a NullAudioBackend.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) { Current() = std::move(backend); }

}  // namespace engine
