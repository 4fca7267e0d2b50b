// The game's root component: builds the top-level managers at creation, owns the game
// status and does everything a change of status calls for (screens, the match world, the
// main camera, advertisements), and offers the shared services the rest of the game
// reaches through GameMain::Ins(): rate-limited sounds and haptics, templates by key,
// advertisements and the skin and map unlock checks.
//
// The main scene sets the scene references (registry, canvas scaler, configuration
// records) before its creation calls run. The managers live as long as this component.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/platform/Haptics.h"
#include "game/match/MatchHooks.h"
#include "game/shell/SBGameStatus.h"

namespace engine {
class Camera;
class CanvasScaler;
class Transform;
}  // namespace engine
namespace TarvoBasic::UI {
class UIMgr;
}
namespace TarvoBasic::Common {
class AudioMgr;
class NetMgr;
}  // namespace TarvoBasic::Common
namespace InformationCollection {
class ICMgr;
}
class GameLogic;
class SceneReflection;
class StatisticsManager;
class OfflineEarnings;
class ADMgr_TJAD;
class SkiffConfig;
class MainConfig;
class UserConfig;
class ShopSkillConfig;
class SkiffAIConfig;
class MapConfig;

class GameMain : public engine::Behaviour {
 public:
  using Status = SBGameStatus::GameStatus;

  static constexpr const char* UIHallPath = "Game/UI/UIHall";
  static constexpr const char* UIPlayPath = "Game/UI/UIPlay";
  static constexpr const char* UIGuidPath = "Game/UI/UIGuid";
  static constexpr const char* UISettlePath = "Game/UI/UISettle";
  static constexpr const char* UIOfflinePath = "Game/UI/UIOffline";
  static constexpr const char* UISimpleMsgPath = "Game/UI/UISimpleMsg";
  static constexpr const char* UIQuitPath = "Game/UI/UIQuit";
  static constexpr const char* UISimpleMsgPlanesPath = "Game/UI/UISimpleMsgPlanes";
  static constexpr const char* kAdNotReady = "广告未准备好";
  // Shown in the hall when the stored progress can be read but not written.
  static constexpr const char* kProgressNotKept = "存档无法写入\n本次进度不会被保存";
  static constexpr float kSoundInterval = 0.1f;
  static constexpr float kHapticInterval = 0.05f;
  static constexpr float kHallFieldOfView = 50.0f;
  static constexpr float kOverFieldOfView = 30.0f;
  static constexpr float kOverFieldOfViewTime = 2.0f;

  GameMain();
  ~GameMain() override;

  // The one GameMain; null before its creation and after it is gone.
  static GameMain* Ins() { return ins_.Get(); }

  std::unique_ptr<TarvoBasic::UI::UIMgr> UIMgr;
  std::unique_ptr<TarvoBasic::Common::NetMgr> NetMgr;
  engine::Ref<::GameLogic> GameLogic;
  engine::Ref<::SceneReflection> SceneReflection;
  engine::Ref<engine::GameObject> UISimpleMsg;
  engine::Ref<engine::GameObject> UISimpleMsgPlanes;
  std::unique_ptr<::StatisticsManager> StatisticsManager;
  engine::Ref<TarvoBasic::Common::AudioMgr> AudioMgr;
  std::unique_ptr<::OfflineEarnings> OfflineEarnings;
  engine::Ref<InformationCollection::ICMgr> ICMgr;
  Status GameStatus = Status::None;
  bool isFirst = false;
  std::unique_ptr<ADMgr_TJAD> aDMgr_TJAD;
  float HapticTimerInteral = 0.0f;
  float SoundTimerInteral = 0.0f;

  // Configuration records, owned by the scene (see configOwner).
  SkiffConfig* SkiffCfg = nullptr;
  MainConfig* mainCfg = nullptr;
  UserConfig* UserCfg = nullptr;
  ShopSkillConfig* shopSkillCfg = nullptr;
  SkiffAIConfig* SkiffAICfg = nullptr;
  MapConfig* mapConfig = nullptr;
  // Keeps the records above alive as long as this component.
  std::shared_ptr<void> configOwner;

  float ScreenSclaeRate = 1.0f;
  engine::Ref<engine::CanvasScaler> canvasScaler;

  // ---- status ----
  void SwitchToGameStatus(Status status);

  // ---- sound and haptics ----
  void PlayAudio(const std::string& key);
  void PlayBGM(const std::string& key);
  void StopAudio(const std::string& key);
  void Haptic(engine::HapticImpact type = engine::HapticImpact::Light);

  // ---- screens and templates ----
  engine::GameObject* CreateUIByPath(const std::string& key);
  // A new instance of the object template under `key`; null when the key names none.
  engine::GameObject* CreateSceneObjectPath(const std::string& key);
  engine::GameObject* CreateSceneObjectPath(const std::string& key, engine::Transform* parent);
  engine::GameObject* CreateSceneObjectPath(const std::string& key, engine::Transform* parent, float x,
                                            float y, float z);
  template <class T>
  T* CreateSceneObjectPath(const std::string& key) {
    engine::GameObject* go = CreateSceneObjectPath(key);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // ---- advertisements ----
  void PlayBannerAD();
  void PlayInsAD();
  void Play30sInsAD();
  void PlayRewardAD(std::function<void()> success, std::function<void()> fail);
  void ADTip();
  void ShowOfflineReward();
  // Off Android the native side's exit prompt: opens "Game/UI/UIQuit", or closes it when
  // it is already up.
  void AskToQuit();

  // ---- unlocks and screen ----
  void UpdateSkinUnlock();
  void UpdateMapUnlock();
  void AutoResolution();

  // The main camera ("MCam"), or null.
  engine::Camera* MainCamera() const;

  // ---- engine calls ----
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void EnterHall();
  void EnterPlay();
  void EnterOverLoading();
  // Ranks the player and stores the round's rewards, to be paid by the screens that follow.
  void DecideRound();
  void EnterOver();
  void CloseUI(const char* key);
  void SetHooks();
  void ClearHooks();
  // What a new match world is given: this shell's operations and configuration.
  MatchHooks HooksForMatch();
  // The back key quits once per frame, whichever of the frame's calls sees it first.
  void CheckBackKey();

  static inline engine::Ref<GameMain> ins_;
  int64_t backKeyFrame_ = -1;
};
