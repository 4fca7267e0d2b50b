/*
 * Plays each voice on an SDL_mixer channel and tracks it in two tables that must agree: voices_
 * leads from an id to its channel, channelOwner_ from the channel back to the id. Open starts the
 * mixer; Play gets a decoded chunk from ChunkFor, takes a channel and fills both tables. Later
 * calls on a voice go through Owned, which refuses an id whose channel is no longer its own. The
 * playing position is reckoned from a clock, not read from the mixer, so pausing works by shifting
 * stored times. Update must run regularly: it drops ended voices, then the chunks of clips that
 * are gone.
 */
#include "engine/desktop/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kInitialChannels = 16;

// Wall time from SDL's high-resolution counter. Its zero point is arbitrary, so only differences
// between two readings mean anything.
double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Must keep the exact signature of the Handler type below, since ALSA calls it through that
// pointer.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card the ALSA library under SDL prints lines of its own to stderr; the one
// log line of the fallback says what happened, so its printer is told to stay quiet. The
// library stays loaded: SDL opens the same one.
void QuietAlsa() {
  // A function-local static runs the lambda once per process, so the second OpenMixer of the
  // fallback does not install the handler again.
  static const bool done = [] {
#ifdef __EMSCRIPTEN__
    return true;  // the browser's audio has no ALSA under it
#endif
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Both lookups may fail, with no library or no such symbol; then nothing is installed and
    // audio starts as usual.
    auto set = lib ? reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")) : nullptr;
    if (set) set(&SilentAlsa);
    return true;
  }();
  (void)done;
}

// Leaves the audio subsystem running only on success. After a failure it is shut down again, so
// that a second call can start it afresh under another driver.
bool OpenMixer(std::string& error) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Floating-point mixing: the sum of the voices may exceed full scale without being cut
  // off, so the limiter sees the real peak and brings it down.
  if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. The clamp matters below zero too: SDL_mixer
// takes a negative volume as a query and would leave the old one set.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::Open() {
  std::string error;
  if (!OpenMixer(error)) {
    std::string dummyError;
    // The override priority beats a driver chosen through the environment. The hint is read when
    // the subsystem starts, so it has to be set before the second OpenMixer.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!OpenMixer(dummyError)) {
      Log::Warning("audio: no sound device (" + error + ") and SDL's dummy driver failed too (" + dummyError +
                   "); sound is off");
      return std::make_unique<NullAudioBackend>();
    }
    Log::Warning("audio: no sound device (" + error + "); playing on SDL's dummy driver");
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // WAV needs no decoder; the others are best effort
  Mix_AllocateChannels(kInitialChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  int freq = kFrequency, channels = 2;
  Uint16 format = 0;
  // The opened mixer can differ from what was asked for, so the limiter is built from the rate and
  // channel count reported here.
  Mix_QuerySpec(&freq, &format, &channels);
  // The constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(driver ? driver : "unknown", freq, channels));
  // LimitMix reads the stream as floats, so it is hooked up for this format alone. The raw pointer
  // stays valid when the unique_ptr is moved to the caller, and the destructor unhooks it.
  if (format == AUDIO_F32SYS) {
    Mix_SetPostMix(&SdlAudioBackend::LimitMix, backend.get());
  } else {
    Log::Warning("audio: the mixer runs without its limiter (no floating-point output)");
  }
  return backend;
}

// name_ is built from driver_, which works because driver_ is declared first in the class. At
// least one channel is kept because LimitMix divides by the count.
SdlAudioBackend::SdlAudioBackend(std::string driver, int frequency, int channels)
    : driver_(std::move(driver)),
      name_("sdl-" + driver_),
      mixChannels_(std::max(channels, 1)),
      limiter_(frequency) {}

// Called by the mixer on its audio thread with each mixed block. Bytes become samples, then
// frames: 8192 bytes of stereo floats are 2048 samples, or 1024 frames.
void SdlAudioBackend::LimitMix(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  const size_t samples = static_cast<size_t>(std::max(bytes, 0)) / sizeof(float);
  const size_t channels = static_cast<size_t>(backend->mixChannels_);
  backend->limiter_.Process(reinterpret_cast<float*>(stream), samples / channels, backend->mixChannels_);
}

// The order matters: the callback goes first because it uses limiter_, then the channels are
// halted so that none still reads a chunk, and the chunks are freed while the mixer is open.
SdlAudioBackend::~SdlAudioBackend() {
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached chunk of a clip, decoding it on first use. The result is never null, but its
// chunk is null when decoding failed; that entry is cached too, so a bad clip is not retried at
// every Play. The pointer holds until the entry is erased, since an unordered_map does not move
// its elements.
SdlAudioBackend::Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) {
    // The key is a bare address, which a new clip may get after an old one dies. The weak pointer
    // tells them apart: for a dead clip it locks to null.
    if (it->second.clip.lock() == clip) return &it->second;
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);  // an old clip at a reused address
    chunks_.erase(it);
  }
  Chunk c;
  c.clip = clip;
  std::vector<uint8_t> wav;
  const std::vector<uint8_t>* bytes = &clip->encoded;
  if (bytes->empty()) {
    wav = EncodeWav(clip->samples, clip->frequency, clip->channels);
    bytes = &wav;
  }
  // SDL reads this memory in place, so wav has to outlive the load. The 1 passed to the loader
  // makes it close rw, even on failure.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  c.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!c.chunk) {
    Log::Error("audio: cannot decode the clip \"" + clip->name + "\": " + Mix_GetError());
  } else {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The chunk is already in the mixer's output format, so its length follows from that format:
    // stereo floats take 8 bytes a frame, and 352800 bytes at 44100 Hz are 44100 frames, or 1
    // second.
    int frameBytes = channels * (SDL_AUDIO_BITSIZE(format) / 8);
    if (freq > 0 && frameBytes > 0)
      c.length = static_cast<float>(c.chunk->alen / frameBytes) / static_cast<float>(freq);
    if (announced_.insert(clip->name).second) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f", c.length);
      Log::Info("audio: decoded \"" + clip->name + "\" (" + seconds + " s)");
    }
  }
  return &chunks_.emplace(clip.get(), std::move(c)).first->second;
}

// Returns 0 when nothing was started: no clip, a clip that cannot be decoded, or no channel even
// after growing.
VoiceId SdlAudioBackend::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip) return 0;
  Chunk* c = ChunkFor(clip);
  if (!c->chunk) return 0;
  int channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
  if (channel < 0) {
    // Passing -1 asks for the present count without changing it. Doubling takes 16 channels to 32
    // and leaves the sounding ones alone.
    Mix_AllocateChannels(std::max(Mix_AllocateChannels(-1) * 2, kInitialChannels));
    channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
  }
  if (channel < 0) {
    Log::Error(std::string("audio: no free mixer channel: ") + Mix_GetError());
    return 0;
  }
  // Volume belongs to the channel and outlives a sound, so it is set for each new voice.
  Mix_Volume(channel, MixVolume(volume));
  VoiceId id = NextVoiceId();
  if (channelOwner_.size() <= static_cast<size_t>(channel)) channelOwner_.resize(channel + 1, 0);
  voices_.erase(channelOwner_[channel]);  // the channel's last voice has ended
  channelOwner_[channel] = id;
  Voice v;
  v.clip = std::move(clip);
  v.channel = channel;
  v.loop = loop;
  v.start = Seconds();
  v.length = c->length;
  voices_.emplace(id, std::move(v));
  return id;
}

// Gives null for an unknown id and for one whose channel has passed to another voice, so a stale
// id cannot halt or alter someone else's sound.
SdlAudioBackend::Voice* SdlAudioBackend::Owned(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return nullptr;
  int ch = it->second.channel;
  if (ch < 0 || static_cast<size_t>(ch) >= channelOwner_.size() || channelOwner_[ch] != id) return nullptr;
  return &it->second;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  if (Voice* v = Owned(voice)) {
    Mix_HaltChannel(v->channel);
    channelOwner_[v->channel] = 0;
  }
  voices_.erase(voice);
}

// Moves start forward by the time spent paused: started at 10, paused at 12 and resumed at 15, the
// voice gets start 13 and has still played 2 seconds. Repeating the present state does nothing,
// which keeps pausedSince at the first pause.
void SdlAudioBackend::SetPaused(VoiceId voice, bool paused) {
  Voice* v = Owned(voice);
  if (!v || v->paused == paused) return;
  if (paused) {
    v->pausedSince = Seconds();
    Mix_Pause(v->channel);
  } else {
    v->start += Seconds() - v->pausedSince;
    if (!allPaused_) Mix_Resume(v->channel);
  }
  v->paused = paused;
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (Voice* v = Owned(voice)) Mix_Volume(v->channel, MixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) {
  Voice* v = Owned(voice);
  // SDL_mixer counts a paused channel as playing, so the pause flags have to be checked separately
  // here and in IsPaused.
  return v && !v->paused && !allPaused_ && Mix_Playing(v->channel);
}

bool SdlAudioBackend::IsPaused(VoiceId voice) {
  Voice* v = Owned(voice);
  return v && (v->paused || allPaused_) && Mix_Playing(v->channel);
}

// Seconds played so far. A pause freezes the clock at the moment it began; when the voice and the
// whole backend are both paused, the earlier moment counts.
double SdlAudioBackend::Elapsed(const Voice& v) const {
  double now = Seconds();
  if (v.paused) now = std::min(now, v.pausedSince);
  if (allPaused_) now = std::min(now, allPausedSince_);
  return std::max(now - v.start, 0.0);
}

float SdlAudioBackend::Time(VoiceId voice) {
  Voice* v = Owned(voice);
  if (!v) return 0;
  double t = Elapsed(*v);
  if (v->length <= 0) return static_cast<float>(t);
  // With a length of 2 and 5 seconds elapsed, a looping voice is at 1 and a single one stays at 2.
  // A length of zero is handled above, as fmod by zero gives NaN.
  return static_cast<float>(v->loop ? std::fmod(t, v->length) : std::min<double>(t, v->length));
}

void SdlAudioBackend::SetMasterVolume(float volume) { Mix_MasterVolume(MixVolume(volume)); }

void SdlAudioBackend::SetAllPaused(bool paused) {
  if (allPaused_ == paused) return;
  allPaused_ = paused;
  if (paused) {
    allPausedSince_ = Seconds();
    Mix_Pause(-1);
    return;
  }
  double shift = Seconds() - allPausedSince_;
  // Voices paused on their own stay paused. Their start and pausedSince move by the same shift, so
  // the time they had played is unchanged.
  for (auto& [id, v] : voices_) {
    v.start += shift;
    if (v.paused)
      v.pausedSince += shift;
    else if (Owned(id))
      Mix_Resume(v.channel);
  }
}

void SdlAudioBackend::Update() {
  // Voices go before chunks because each holds its clip: dropping the last holder here lets the
  // chunk be freed in the same call. A paused voice still counts as playing and is kept.
  std::erase_if(voices_, [this](const auto& kv) {
    int ch = kv.second.channel;
    bool owned = ch >= 0 && static_cast<size_t>(ch) < channelOwner_.size() && channelOwner_[ch] == kv.first;
    if (owned && Mix_Playing(ch)) return false;
    if (owned) channelOwner_[ch] = 0;
    return true;
  });
  // A chunk whose clip no voice or asset holds any more is freed; its channels are quiet by now.
  std::erase_if(chunks_, [](auto& kv) {
    if (!kv.second.clip.expired()) return false;
    if (kv.second.chunk) Mix_FreeChunk(kv.second.chunk);
    return true;
  });
}

int SdlAudioBackend::ChannelCount() const { return Mix_AllocateChannels(-1); }

}  // namespace engine
