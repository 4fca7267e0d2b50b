// Plays sound clips by resource key on a growing set of voices (sound sources on the
// manager's own scene object), with a volume per channel (music, effects) and three ways
// of sharing voices between plays of one clip. A clip stays loaded while a voice is
// assigned to it. Main thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Component.h"
#include "engine/tween/Tween.h"

namespace TarvoBasic::Common {

class AudioMgr : public engine::Behaviour {
 public:
  enum class AudioType { back = 0, effect = 1 };
  enum class PlayType {
    OnlyOne = 0,  // one voice per clip: playing it again restarts it
    NoLimit = 1,  // any idle voice, or a new one
    OnShot = 2,   // as NoLimit, fired as a one-shot
  };

  // One voice: the clip and channel it was last given.
  struct MAudioSource {
    std::string clipName;
    AudioType aType = AudioType::effect;
    engine::Ref<engine::AudioSource> mAS;
    engine::Tween fade;  // a running fade-out, if any
    bool IsPlay() const { return mAS && mAS->IsPlaying(); }
  };

  // Makes the scene object "AudioMgr" with the manager on it.
  static AudioMgr* Create();

  std::shared_ptr<const engine::AudioClip> GetAC(const std::string& name);
  float GetVoice(AudioType type);
  void SetVoice(AudioType type, float v);
  MAudioSource* GetAS(const std::string& name, PlayType type, AudioType aType);
  const std::vector<MAudioSource*>* GetAllAS(const std::string& name) const;
  void Play(const std::string& name, bool loop, PlayType type, AudioType aType);
  // Fades every playing voice of `name` to silence over `Fadeout` seconds, then stops it
  // (at once for 0).
  void Stop(const std::string& name, float Fadeout);

  void OnDestroy() override;

  std::string CurrBackMusic;
  std::unordered_map<AudioType, float> voiceDic;
  std::unordered_map<std::string, std::vector<MAudioSource*>> asDic;
  std::unordered_map<std::string, AudioType> name2Type;
  std::unordered_map<AudioType, std::vector<MAudioSource*>> audioTypeDic;
  std::vector<std::unique_ptr<MAudioSource>> asList;
  std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> audioDic;
  std::unordered_map<std::string, engine::AssetHandle<engine::AudioClip>> AssetDic;

 private:
  void Unassign(MAudioSource& voice, const std::string& next);
  void DropClip(const std::string& name);
};

}  // namespace TarvoBasic::Common
