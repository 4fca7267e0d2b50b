/*
 * Plays clips by name on pooled voices. Play loads the clip through GetAC, takes a voice from
 * GetAS and starts it. asDic and audioTypeDic index the voices in asList by clip and by channel,
 * so GetAS and Unassign must change both together. When the last voice of a clip is given to
 * another clip, its asset is released.
 */
#include "game/core/AudioMgr.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/XDebug.h"

namespace TarvoBasic::Common {

AudioMgr* AudioMgr::Create() { return engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>(); }

std::shared_ptr<const engine::AudioClip> AudioMgr::GetAC(const std::string& name) {
  if (auto it = audioDic.find(name); it != audioDic.end()) return it->second;
  // A failed load gives its handle back and caches nothing, so the next request tries again.
  auto handle = engine::Assets::Load<engine::AudioClip>(name);
  auto clip = handle.Share();
  if (!clip) {
    engine::Assets::Release(handle);
    return nullptr;
  }
  AssetDic[name] = handle;
  audioDic[name] = clip;
  return clip;
}

// A channel not yet given a volume is entered at 1.
float AudioMgr::GetVoice(AudioType type) { return voiceDic.try_emplace(type, 1.0f).first->second; }

void AudioMgr::SetVoice(AudioType type, float v) {
  voiceDic[type] = v;
  for (MAudioSource* voice : audioTypeDic[type]) {
    // Idle voices are skipped because GetAS sets the channel volume when they are next used.
    if (voice->IsPlay()) voice->mAS->SetVolume(v);
  }
}

void AudioMgr::DropClip(const std::string& name) {
  audioDic.erase(name);
  if (auto it = AssetDic.find(name); it != AssetDic.end()) {
    engine::Assets::Release(it->second);
    AssetDic.erase(it);
  }
}

void AudioMgr::Unassign(MAudioSource& voice, const std::string& next) {
  auto& clipVoices = asDic[voice.clipName];
  std::erase(clipVoices, &voice);
  std::erase(audioTypeDic[voice.aType], &voice);
  // When the voice is reused for the same clip, the clip must stay: Play has already fetched it,
  // and dropping it would release the asset about to be played.
  if (clipVoices.empty() && voice.clipName != next) {
    asDic.erase(voice.clipName);
    DropClip(voice.clipName);
  }
}

AudioMgr::MAudioSource* AudioMgr::GetAS(const std::string& name, PlayType type, AudioType aType) {
  MAudioSource* voice = nullptr;
  if (type == PlayType::OnlyOne) {
    // The clip's first voice is taken even while it is playing, which is what makes OnlyOne
    // restart it.
    if (auto it = asDic.find(name); it != asDic.end() && !it->second.empty()) voice = it->second.front();
  }
  if (!voice) {
    for (auto& v : asList) {
      if (!v->IsPlay()) {
        voice = v.get();
        // This must run before clipName and aType are overwritten, since it uses the old values to
        // find the lists to leave.
        Unassign(*voice, name);
        break;
      }
    }
    if (!voice) {
      auto made = std::make_unique<MAudioSource>();
      auto* source = GetGameObject().AddComponent<engine::AudioSource>();
      source->SetPlayOnAwake(false);
      made->mAS = source;
      voice = made.get();
      asList.push_back(std::move(made));
    }
    voice->clipName = name;
    voice->aType = aType;
    asDic[name].push_back(voice);
    audioTypeDic[aType].push_back(voice);
  }
  // A voice taken over mid-fade must not be stopped by that fade.
  if (voice->fade) voice->fade.Kill();
  // A fade-out leaves the source at a lowered volume, so it is set back to the channel's level
  // before each use.
  if (voice->mAS) voice->mAS->SetVolume(GetVoice(voice->aType));
  return voice;
}

const std::vector<AudioMgr::MAudioSource*>* AudioMgr::GetAllAS(const std::string& name) const {
  auto it = asDic.find(name);
  return it == asDic.end() ? nullptr : &it->second;
}

void AudioMgr::Play(const std::string& name, bool loop, PlayType type, AudioType aType) {
  name2Type[name] = aType;
  // The clip is fetched before a voice is chosen, so a missing clip takes no voice away from
  // another.
  auto clip = GetAC(name);
  if (!clip) {
    XDebug::LogError("no audio:" + name, 0x80000000u);
    return;
  }
  MAudioSource* voice = GetAS(name, type, aType);
  engine::AudioSource* source = voice->mAS.Get();
  if (!source) return;
  source->SetClip(clip);
  source->SetLoop(loop);
  if (type == PlayType::OnShot) {
    source->PlayOneShot(clip);
  } else {
    source->Play();
  }
}

void AudioMgr::Stop(const std::string& name, float Fadeout) {
  auto it = asDic.find(name);
  if (it == asDic.end()) return;
  for (MAudioSource* voice : it->second) {
    engine::AudioSource* source = voice->mAS.Get();
    if (!source || !source->IsPlaying()) continue;
    if (voice->fade) voice->fade.Kill();
    if (Fadeout <= 0) {
      source->Stop();
      continue;
    }
    // The fade's callbacks hold this reference and test it on each call, so a source destroyed
    // during the fade is left alone.
    engine::Ref<engine::AudioSource> ref(source);
    voice->fade = engine::Tweens::To<float>(
                      source, [ref] { return ref ? ref->Volume() : 0.0f; },
                      [ref](float v) {
                        if (ref) ref->SetVolume(v);
                      },
                      0.0f, Fadeout)
                      .OnComplete([ref] {
                        if (ref) ref->Stop();
                      });
  }
}

void AudioMgr::OnDestroy() {
  // Running fades are killed first so that none goes on after the clips are released.
  for (auto& v : asList) {
    if (v->fade) v->fade.Kill();
  }
  for (auto& [name, handle] : AssetDic) engine::Assets::Release(handle);
  AssetDic.clear();
  audioDic.clear();
}

}  // namespace TarvoBasic::Common
