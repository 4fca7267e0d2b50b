/*
 * Runs the game's shell as a state machine: SwitchToGameStatus records the new status, tells the
 * match world and the event bus, then does that status's entry work. Awake builds the managers and
 * Start enters the hall. EnterHall replaces the match world, EnterPlay fills it, EnterOverLoading
 * settles the round's rewards before the results screen opens, and EnterOver ends the match and
 * returns to the hall. Rewards pass between these steps through the stored RoundPayout, not
 * through members. Callbacks that may outlive the component hold a Ref and look it up at each
 * call.
 */
#include "game/shell/GameMain.h"

#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "game/ads/ADMgr_TJAD.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/NickName.h"
#include "game/config/OfflineEarnings.h"
#include "game/config/RoundPayout.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/AudioMgr.h"
#include "game/core/EventDispatch.h"
#include "game/core/Timer.h"
#include "game/core/XDebug.h"
#include "game/match/GameLogic.h"
#include "game/match/MatchHooks.h"
#include "game/match/PlayerCamera.h"
#include "game/match/SkiffPlayer.h"
#include "game/net/NetMgr.h"
#include "game/sdk/APP.h"
#include "game/sdk/CallbackManager.h"
#include "game/sdk/ICMgr.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameConst.h"
#include "game/shell/KeyAndPadInput.h"
#include "game/shell/LogHelper.h"
#include "game/shell/RoundEnd.h"
#include "game/shell/SceneReflection.h"
#include "game/shell/ShellScreens.h"
#include "game/ui/UIHooks.h"
#include "game/ui/UIMgr.h"

using EventDispatchSync::EventDispatch;
using Audio = TarvoBasic::Common::AudioMgr;

namespace {

constexpr int kTargetFrameRate = 60;

float Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

// Gives null both for a screen that was not created and for one without the component, so callers
// need a single check.
template <class T>
T* ScreenOf(engine::GameObject* go) {
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

// Defined here because the header only forward-declares the managers, and unique_ptr needs their
// complete types to destroy them.
GameMain::GameMain() = default;
GameMain::~GameMain() = default;

// ---- creation ----

void GameMain::Awake() {
  // Runs first because AutoResolution below finds the main camera through this registry.
  if (::SceneReflection* reflection = SceneReflection.Get()) reflection->Init();
  LogHelper::Init();
  if (engine::App* app = engine::App::Current()) app->SetTargetFrameRate(kTargetFrameRate);
  AutoResolution();
  // Ins() answers from here on, but the managers stay null until the lines below build them.
  ins_ = this;
  SetHooks();

  NetMgr = std::make_unique<TarvoBasic::Common::NetMgr>(GameConst::RankServiceUrl());
  AudioMgr = Audio::Create();
  if (UserCfg) {
    AudioMgr->SetVoice(Audio::AudioType::effect, UserCfg->SoundVoice);
    AudioMgr->SetVoice(Audio::AudioType::back, UserCfg->MusicVoice);
  }
  UIMgr = std::make_unique<TarvoBasic::UI::UIMgr>();
  // Native answers reach the game through this object from the first call on.
  TJ::CallbackManager::Init();
  ICMgr = InformationCollection::ICMgr::Creat();
  // Needs the ICMgr made just above, since the constructor takes its pointer and keeps a Ref to
  // it.
  StatisticsManager = std::make_unique<::StatisticsManager>(ICMgr.Get());
  OfflineEarnings = std::make_unique<::OfflineEarnings>(shopSkillCfg);
  // The message layers need UIMgr; before it exists CreateUIByPath returns null.
  UISimpleMsg = CreateUIByPath(UISimpleMsgPath);
  UISimpleMsgPlanes = CreateUIByPath(UISimpleMsgPlanesPath);
  aDMgr_TJAD = std::make_unique<ADMgr_TJAD>();
  // The tip may be called by a late native answer; it must not reach a gone shell.
  aDMgr_TJAD->adTip = [self = engine::Ref<GameMain>(this)] {
    if (GameMain* g = self.Get()) g->ADTip();
  };
}

MatchHooks GameMain::HooksForMatch() {
  engine::Ref<GameMain> self(this);
  MatchHooks hooks;
  hooks.SwitchToGameStatus = [self](Status s) {
    if (GameMain* g = self.Get()) g->SwitchToGameStatus(s);
  };
  hooks.PlayAudio = [self](const std::string& key) {
    if (GameMain* g = self.Get()) g->PlayAudio(key);
  };
  hooks.Haptic = [self] {
    if (GameMain* g = self.Get()) g->Haptic(engine::HapticImpact::Light);
  };
  // The status as it is now; SwitchToGameStatus writes later changes into the live world's hooks.
  hooks.Status = GameStatus;
  hooks.SkiffCfg = SkiffCfg;
  hooks.mainCfg = mainCfg;
  hooks.shopSkillCfg = shopSkillCfg;
  hooks.UserCfg = UserCfg;
  hooks.SkiffAICfg = SkiffAICfg;
  hooks.mapConfig = mapConfig;
  // The registry is looked up at each call, so the answer is null once the shell or the registry
  // is gone.
  hooks.FindObject = [self](std::string_view key) -> engine::GameObject* {
    GameMain* g = self.Get();
    ::SceneReflection* r = g ? g->SceneReflection.Get() : nullptr;
    return r ? r->GetObject(key) : nullptr;
  };
  return hooks;
}

// These hooks are static and would outlast the component, so ClearHooks must undo each one set
// here.
void GameMain::SetHooks() {
  engine::Ref<GameMain> self(this);
  TarvoBasic::UI::UIHooks::PlayAudio = [self](const std::string& key) {
    if (GameMain* g = self.Get()) g->PlayAudio(key);
  };
  TJ::APP::Api::QuitPrompt = [self] {
    if (GameMain* g = self.Get()) g->AskToQuit();
  };
}

void GameMain::ClearHooks() {
  TarvoBasic::UI::UIHooks::PlayAudio = nullptr;
  TJ::APP::Api::QuitPrompt = nullptr;
}

// The back key on an open prompt dismisses it, as it does a phone's dialog.
void GameMain::AskToQuit() {
  if (UIMgr) {
    if (TarvoBasic::UI::UIBase* open = UIMgr->GetUIByPath(UIQuitPath)) {
      open->Close();
      return;
    }
    // A prompt that opens ends the matter; the lines below run only without a UIMgr or when the
    // prompt could not be created.
    if (CreateUIByPath(UIQuitPath)) return;
  }
  XDebug::LogError("no quit prompt; quitting at once", LogHelper::SYS);
  if (engine::App* app = engine::App::Current()) app->Quit();
}

// GameStatus starts as None, so this first switch is not dropped as a repeat.
void GameMain::Start() { SwitchToGameStatus(Status::Hall); }

void GameMain::OnDestroy() {
  // Only the instance that Ins() names may clear the hooks; another one going away must not remove
  // those of the current shell.
  if (ins_.Get() != this) return;
  ClearHooks();
  ins_.Reset();
}

// ---- status ----

void GameMain::SwitchToGameStatus(Status status) {
  // Asking for the current status does nothing, so a repeated call cannot rebuild the hall or pay
  // twice.
  if (status == GameStatus) return;
  // The member and the match's copy both change before the event goes out, so a listener reading
  // either sees the new status. The entry work comes after the event: on a switch to Hall,
  // listeners are told before EnterHall replaces the old world.
  GameStatus = status;
  if (::GameLogic* logic = GameLogic.Get()) logic->Match().hooks.Status = status;
  EventDispatch::Dispatch<Status>(EventConst::UpGameStatus, status);
  switch (status) {
    case Status::Hall:
      EnterHall();
      break;
    case Status::Play:
      EnterPlay();
      break;
    case Status::Guid:
      if (::GameLogic* logic = GameLogic.Get()) {
        if (SkiffPlayer* player = logic->Player.Get()) player->OnWillPlayCameraPos();
      }
      CreateUIByPath(UIGuidPath);
      break;
    case Status::OverLoading:
      EnterOverLoading();
      break;
    case Status::Over:
      EnterOver();
      break;
    case Status::Loading:
    case Status::None:
      break;
  }
}

void GameMain::EnterHall() {
  PlayBannerAD();
  engine::GameObject* hall = CreateUIByPath(UIHallPath);
  if (::GameLogic* old = GameLogic.Get()) {
    engine::Destroy(&old->GetGameObject());
    GameLogic.Reset();
    // Despite its name, the flag is false in the first hall and true once an earlier match world
    // has been replaced.
    isFirst = true;
  }
  engine::Camera* cam = MainCamera();
  // Undoes the narrowing that EnterOverLoading leaves on the camera.
  if (cam) cam->fieldOfView = kHallFieldOfView;
  // The radius lives in the shared configuration, not in the world, so it must be reset before the
  // next world is built.
  if (mainCfg) mainCfg->currentRadius = mainCfg->StartRadius;

  ::GameLogic* logic = ::GameLogic::Creat(HooksForMatch());
  GameLogic = logic;
  logic->CreatGround();
  logic->OnEnter();
  SkiffPlayer* player = logic->CreatPlayer();
  if (player && cam) player->OnHallCameraPos(*cam);

  IHallScreen* screen = ScreenOf<IHallScreen>(hall);
  // A round's rewards still stored when the first hall opens were cut short by the end of
  // the last run: what is left of them is paid here, with the hall's payout.
  std::optional<RoundPayout> due = UserCfg ? RoundPayout::Pending() : std::nullopt;
  // With no match behind it, the hall sets its level display directly instead of playing the
  // payout.
  if (!isFirst) {
    if (screen) screen->SetEX();
    if (due)
      XDebug::Log("GameMain: paying what is left of the rewards of round " + std::to_string(due->round),
                  LogHelper::SYS);
  }
  // Comes before the unlock checks below, which compare EXLevel with the unlock levels.
  if (due) due->PayLevel(*UserCfg, mapConfig);
  if (isFirst || due) {
    if (screen) {
      screen->PlayGlodAnimation();
      screen->PlayEXAnimation();
    } else if (due) {
      // With no hall screen to play the payout, the remainder is paid at once.
      due->PayRest(*UserCfg, mapConfig);
    }
    UpdateSkinUnlock();
    UpdateMapUnlock();
  }
  // An empty reason means progress is being kept; otherwise the warning returns at each entry to
  // the hall.
  if (const std::string why = engine::Prefs::Store().NotKeptReason(); !why.empty()) {
    if (auto* msg = ScreenOf<ISimpleMsg>(UISimpleMsg.Get()))
      msg->ShowSimpleMsg(kProgressNotKept, 30, 300.0f, 4.0f, 1);
  }
}

void GameMain::DecideRound() {
  ::GameLogic* logic = GameLogic.Get();
  // Without a user record, a world or a place for the player, no new payout is stored.
  if (!UserCfg || !logic) return;
  const std::optional<PlayerPlace> place = PlacePlayer(*logic);
  if (!place) return;
  // The older payout is settled first, so Decide works from a user record that has already been
  // through it.
  if (std::optional<RoundPayout> old = RoundPayout::Pending()) {
    XDebug::Log(
        "GameMain: round " + std::to_string(old->round) + " was still being paid; paid the rest of it",
        LogHelper::SYS);
    old->PayRest(*UserCfg, mapConfig);
  }
  // The subtraction relies on GetCurrentMapStruct pointing into MapStructs: the third entry gives
  // 2. Without maps the index stays 0.
  int map = 0;
  if (mapConfig && !mapConfig->MapStructs.empty())
    map = static_cast<int>(mapConfig->GetCurrentMapStruct() - mapConfig->MapStructs.data());
  RoundPayout::Decide(*UserCfg, UserCfg->GameStartNum(), place->rank, place->kills, place->score,
                      place->survived, map)
      .Store();
}

// Fills the world that EnterHall already made rather than creating one. If there is none, the
// error is logged and the play screen still opens.
void GameMain::EnterPlay() {
  ::GameLogic* logic = GameLogic.Get();
  if (!logic) {
    XDebug::LogError("GameMain: Play without a match world", LogHelper::SYS);
  } else {
    MapStruct* map = mapConfig ? mapConfig->GetCurrentMapStruct() : nullptr;
    logic->CreatSceneFood(map ? map->FoodNum : 0);
    logic->CreatBots();
    logic->CreatIngFoodLoopTimer();
  }
  CreateUIByPath(UIPlayPath);
  if (SkiffPlayer* player = logic ? logic->Player.Get() : nullptr) {
    player->status = SkiffStatus::Alive;
    player->SetNickName(UserCfg ? NickName(UserCfg->UserName()) : std::string());
  }
  // Done on entering, so the round is counted before DecideRound passes GameStartNum to the
  // payout.
  if (UserCfg) UserCfg->CountGameStart();
}

void GameMain::EnterOverLoading() {
  // Comes first: the ranking needs the world as the round left it, and a payout stored before the
  // advertisement can still be paid in the next run if the game ends early.
  DecideRound();
  PlayInsAD();
  TimerCountDown::TimerManager::GetInstance()->ClearAllTimer();
  if (::GameLogic* logic = GameLogic.Get()) {
    if (SkiffPlayer* player = logic->Player.Get()) player->StopCameraFollow();
  }
  if (engine::Camera* cam = MainCamera()) {
    engine::Ref<engine::Camera> camRef(cam);
    engine::Ref<GameMain> self(this);
    // Narrows the view from wherever it stands, 50 if nothing has changed it since the hall, to 30
    // over 2 seconds, and only then opens the results. The camera may go away meanwhile, so both
    // accessors check its Ref.
    engine::Tweens::To<float>(
        cam, [camRef] { return camRef ? camRef->fieldOfView : 0.0f; },
        [camRef](float v) {
          if (engine::Camera* c = camRef.Get()) c->fieldOfView = v;
        },
        kOverFieldOfView, kOverFieldOfViewTime)
        .OnComplete([self] {
          // A match left during the pull-back (developer panel) must not show results over the hall.
          if (GameMain* g = self.Get(); g && g->GameStatus == Status::OverLoading)
            g->CreateUIByPath(UISettlePath);
        });
  } else {
    // Without a camera there is no tween to complete, so the results open at once.
    CreateUIByPath(UISettlePath);
  }
  if (UIMgr) {
    if (auto* ui = UIMgr->GetUIByPath(UIPlayPath)) {
      // The play screen is only told to prepare here; EnterOver closes it.
      if (auto* play = dynamic_cast<IPlayScreen*>(ui)) play->PreClose();
    }
  }
}

void GameMain::EnterOver() {
  CloseUI(UIPlayPath);
  CloseUI(UIHallPath);
  // The match gets its exit call while it still exists; EnterHall destroys it during the switch
  // below.
  if (::GameLogic* logic = GameLogic.Get()) logic->OnExit();
  // A nested switch: GameStatus is already Over, so this is no repeat, and the outer call has
  // nothing left to do when it returns.
  SwitchToGameStatus(Status::Hall);
}

void GameMain::CloseUI(const char* key) {
  if (!UIMgr) return;
  // Screens are found by path but closed by GUID; a path with no open screen is ignored.
  if (TarvoBasic::UI::UIBase* ui = UIMgr->GetUIByPath(key)) UIMgr->Close(ui->GUID);
}

// ---- sound and haptics ----

void GameMain::PlayAudio(const std::string& key) {
  if (!UserCfg || !UserCfg->IsSound()) return;
  const float now = Now();
  // One limit covers all keys, and a sound that comes too soon is dropped, not queued: after one
  // at 5.00 s, another at 5.08 is lost and one at 5.12 plays. Dropped sounds do not move the mark.
  if (now - SoundTimerInteral <= kSoundInterval) return;
  if (auto* mgr = AudioMgr.Get()) mgr->Play(key, false, Audio::PlayType::NoLimit, Audio::AudioType::effect);
  SoundTimerInteral = now;
}

void GameMain::PlayBGM(const std::string& key) {
  // Music has its own setting and is not rate-limited, so it neither waits for effects nor delays
  // them.
  if (!UserCfg || !UserCfg->IsMusic()) return;
  if (auto* mgr = AudioMgr.Get()) mgr->Play(key, true, Audio::PlayType::OnlyOne, Audio::AudioType::back);
}

void GameMain::StopAudio(const std::string& key) {
  // No setting is checked, so a clip can still be stopped after sound or music was switched off.
  if (auto* mgr = AudioMgr.Get()) mgr->Stop(key, 0.0f);
}

void GameMain::Haptic(engine::HapticImpact type) {
  if (!UserCfg || !UserCfg->IsHaptic()) return;
  const float now = Now();
  // Keeps its own time mark, so haptics and sounds never hold each other back.
  if (now - HapticTimerInteral <= kHapticInterval) return;
  engine::Haptics::Current().Impact(type);
  HapticTimerInteral = now;
}

// ---- screens and templates ----

engine::GameObject* GameMain::CreateUIByPath(const std::string& key) {
  return UIMgr ? UIMgr->CreateUIByPath(key, true) : nullptr;
}

engine::GameObject* GameMain::CreateSceneObjectPath(const std::string& key) {
  return CreateSceneObjectPath(key, nullptr);
}

engine::GameObject* GameMain::CreateSceneObjectPath(const std::string& key, engine::Transform* parent) {
  return CreateSceneObjectPath(key, parent, 0.0f, 0.0f, 0.0f);
}

engine::GameObject* GameMain::CreateSceneObjectPath(const std::string& key, engine::Transform* parent,
                                                    float x, float y, float z) {
  auto handle = engine::Assets::Load<engine::ObjectTemplate>(key);
  engine::GameObject* go = handle ? handle->Instantiate(nullptr) : nullptr;
  // Covers a missing template and a failed instantiation alike; the handle is given back here
  // because no object exists to carry it.
  if (!go) {
    engine::Assets::Release(handle);
    return nullptr;
  }
  // From here the handle's release is tied to the instance, so callers have only the object to
  // look after.
  engine::Assets::ReleaseWith(handle, *go);
  // The coordinates count only under a parent; without one the instance stays where Instantiate
  // put it.
  if (parent) {
    go->GetTransform().SetParent(parent, false);
    go->GetTransform().SetLocalPosition({x, y, z});
  }
  return go;
}

// ---- advertisements ----

void GameMain::PlayBannerAD() {
  if (aDMgr_TJAD) aDMgr_TJAD->PlayBanner();
}

void GameMain::PlayInsAD() {
  if (aDMgr_TJAD) aDMgr_TJAD->PlayInsAD();
}

void GameMain::Play30sInsAD() {
  if (aDMgr_TJAD) aDMgr_TJAD->Play30sInsAD();
}

void GameMain::PlayRewardAD(std::function<void()> success, std::function<void()> fail) {
  if (aDMgr_TJAD) aDMgr_TJAD->PlayRewardAD(std::move(success), std::move(fail));
}

void GameMain::ADTip() {
  // Awake makes the message layer, but it may be missing, and then the tip goes to the log.
  if (auto* msg = ScreenOf<ISimpleMsg>(UISimpleMsg.Get())) {
    msg->ShowSimpleMsg(kAdNotReady, 45, 200.0f, 1.0f, 1);
  } else {
    XDebug::Log(std::string("no message layer for the tip ") + kAdNotReady, LogHelper::SYS);
  }
}

void GameMain::ShowOfflineReward() {
  // The offer belongs to the hall, so a call during a match is ignored; a reward of zero opens no
  // screen either.
  if (GameStatus != Status::Hall || !OfflineEarnings) return;
  if (OfflineEarnings->GetOfflineReward() > 0) CreateUIByPath(UIOfflinePath);
}

// ---- unlocks ----

void GameMain::UpdateSkinUnlock() {
  if (!SkiffCfg || !UserCfg) return;
  const int level = UserCfg->EXLevel();
  const auto& skins = SkiffCfg->SkiffConfigStructs;
  // Unlocks at most one skin a call, the first locked one in list order whose level is reached. If
  // the level covers locked skins 2 and 3, skin 2 opens now and skin 3 at a later call.
  for (size_t i = 0; i < skins.size(); ++i) {
    const AirSkinCfg& skin = skins[i].airSkinCfg;
    if (skin.isUnLock()) continue;
    if (skin.UnlockLevel > level) continue;
    skin.SetIsUnLock(true);
    // The entry at index 0 is unlocked without an event, yet it still uses up this call.
    if (i != 0) EventDispatch::Dispatch<int>(EventConst::UnLockNewSkin, static_cast<int>(i));
    return;
  }
}

void GameMain::UpdateMapUnlock() {
  if (!mapConfig || !UserCfg) return;
  const int level = UserCfg->EXLevel();
  const auto& maps = mapConfig->MapStructs;
  // Same rule as for skins but a separate pass, so one hall entry can open both a skin and a map.
  for (size_t i = 0; i < maps.size(); ++i) {
    if (maps[i].isUnLock()) continue;
    if (maps[i].UnlockLevel > level) continue;
    maps[i].SetIsUnLock(true);
    if (i != 0) EventDispatch::Dispatch<int>(EventConst::UnLockNewMap, static_cast<int>(i));
    return;
  }
}

// ---- screen ----

engine::Camera* GameMain::MainCamera() const {
  ::SceneReflection* r = SceneReflection.Get();
  return r ? r->Get<engine::Camera>(SceneCameras::MainCam) : nullptr;
}

void GameMain::AutoResolution() {
  engine::Camera* cam = MainCamera();
  // Falls back to the engine's own main camera when the registry has none.
  if (!cam) cam = engine::Camera::Main();
  if (engine::CanvasScaler* scaler = canvasScaler.Get(); scaler && cam) {
    // Tall, narrow views get 0 and wider ones 1: an aspect of 1080 by 1920 is 0.5625 and gives 0,
    // while 768 by 1024 is 0.75 and gives 1.
    scaler->matchWidthOrHeight = cam->Aspect() >= 0.7f ? 1.0f : 0.0f;
  }
  const int width = engine::Screen::Width();
  const int height = engine::Screen::Height();
  // Width alone decides: 1920 by 1080 is reduced to 1536 by 864, while 1080 by 1920 keeps its size
  // at the default rate of 1.
  if (width >= 1920) ScreenSclaeRate = 0.8f;
  engine::Screen::SetSize(static_cast<int>(ScreenSclaeRate * static_cast<float>(width)),
                          static_cast<int>(ScreenSclaeRate * static_cast<float>(height)));
}

// ---- engine calls ----

void GameMain::CheckBackKey() {
  if (!engine::Keyboard::WentDown(engine::Key::Escape)) return;
  const int64_t frame = engine::Time::FrameCount();
  // Update and one or more physics steps can see the same press in one frame. A second pass would
  // reach AskToQuit again and close the prompt the first had just opened.
  if (backKeyFrame_ == frame) return;
  // Marked before the text edit is ended, so a later call in this frame cannot go on to quit with
  // the same press.
  backKeyFrame_ = frame;
  if (KeyAndPadInput::EndTextEdit()) return;  // typing ends first, as a phone's keyboard closes
  TJ::APP::Api::Quit();
}

void GameMain::FixedUpdate() {
  CheckBackKey();
  if (::GameLogic* logic = GameLogic.Get()) logic->OnFiexdUpdate();
}

// A frame may run no physics step at all (60 frames a second over a 0.02 s step), so the
// press is also seen here rather than lost.
void GameMain::Update() { CheckBackKey(); }

void GameMain::OnApplicationPause(bool paused) {
  // A game in the background may end there without quitting (a browser tab closed, a phone
  // freeing memory): the time away counts from here, and a quit later sets it again.
  if (paused && OfflineEarnings) OfflineEarnings->SetOfflineTime();
  // Coming back to the foreground asks for the same advertisement as the end of a round.
  if (!paused) PlayInsAD();
}

void GameMain::OnApplicationQuit() {
  if (OfflineEarnings) OfflineEarnings->SetOfflineTime();
  LogHelper::OnGameOver();
}
