// A match world run the way the game shell runs it: a stand-in for the shell's status
// switch (the rows that build, start, end and tear down the world), its fixed-step call
// into the world, the scene's named cameras and canvas, and an optional match clock
// standing in for the in-match screen's (seconds into MainConfig.currentTime, the end of
// the match at 90 s).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Timer.h"
#include "game/match/GameLogic.h"
#include "game/match/PlayerTurn.h"
#include "game/match/SkiffPlayer.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"
#include "tests/game/ai/AIFixture.h"

namespace test {

// Calls the world's fixed step, as the shell does, before any skiff moves.
class WorldStepper : public engine::Behaviour {
 public:
  engine::Ref<GameLogic> world;
  void FixedUpdate() override {
    if (GameLogic* w = world.Get()) w->OnFiexdUpdate();
  }
};

// The match screen's clock: whole seconds into MainConfig, the end at `length`.
class MatchClock : public engine::Behaviour {
 public:
  MainConfig* main = nullptr;
  WorldStepper* stepper = nullptr;
  float length = 90.0f;
  float elapsed = 0.0f;
  void Update() override {
    GameLogic* world = stepper ? stepper->world.Get() : nullptr;
    if (!world || world->Match().hooks.Status != SBGameStatus::GameStatus::Play) return;
    elapsed += engine::Time::DeltaTime();
    main->currentTime = static_cast<int>(elapsed);
    if (elapsed >= length) world->Match().hooks.SwitchStatus(SBGameStatus::GameStatus::OverLoading);
  }
};

struct GameLogicFixture : AIFixture {
  WorldStepper* stepper = nullptr;
  MatchClock* clock = nullptr;
  engine::Camera* mainCam = nullptr;
  std::vector<GameStatus> published;
  GameStatus status = GameStatus::None;  // the shell's

  void SetUp() override {
    AIFixture::SetUp();
    factory.reset();  // the world makes its own, and the shell stand-in steps it
    engine::Scene::Current().Find("Stepper")->SetActive(false);
    // What each world the shell stand-in builds is given.
    Hooks().mapConfig = &cfg.map;
    Hooks().Status = GameStatus::None;
    Hooks().SwitchToGameStatus = [this](GameStatus s) { Switch(s); };
    engine::Camera::SetScreenSize(720, 1280);
    engine::GameObject* rig = engine::GameObject::Create("TMCam");
    mainCam = engine::GameObject::Create("MCam", &rig->GetTransform())->AddComponent<engine::Camera>();
    auto* radar = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    radar->orthographic = true;
    radar->GetTransform().SetEulerAngles({90, 0, 0});
    engine::GameObject::CreateWith<engine::RectTransform>("Canvas")->AddComponent<engine::Canvas>();
    stepper = engine::GameObject::Create("Shell")->AddComponent<WorldStepper>();
    clock = stepper->GetGameObject().AddComponent<MatchClock>();
    clock->main = &cfg.main;
    clock->stepper = stepper;
  }

  void TearDown() override {
    if (GameLogic* w = World()) w->OnExit();
    AIFixture::TearDown();
  }

  GameLogic* World() const { return stepper->world.Get(); }
  SkiffPlayer* Player() const { return World() ? World()->Player.Get() : nullptr; }
  FactoryMgr& Factory() const { return *World()->factoryMgr; }

  // The shell's status switch, with only the rows that concern the match world.
  void Switch(GameStatus s) {
    if (s == status) return;
    status = s;
    if (GameLogic* w = World()) w->Match().hooks.Status = s;
    published.push_back(s);
    EventDispatchSync::EventDispatch::Dispatch<GameStatus>(EventConst::UpGameStatus, s);
    switch (s) {
      case GameStatus::Hall: {
        if (GameLogic* old = World()) engine::Destroy(&old->GetGameObject());
        cfg.main.currentRadius = cfg.main.StartRadius;
        MatchHooks hooks = Hooks();
        hooks.Status = status;
        GameLogic* w = GameLogic::Creat(std::move(hooks));
        stepper->world = w;
        w->CreatGround();
        w->OnEnter();
        w->CreatPlayer();
        if (SkiffPlayer* p = Player()) p->OnHallCameraPos(*mainCam);
        break;
      }
      case GameStatus::Guid:
        if (SkiffPlayer* p = Player()) p->OnWillPlayCameraPos();
        break;
      case GameStatus::Play:
        World()->CreatSceneFood(cfg.map.GetCurrentMapStruct()->FoodNum);
        World()->CreatBots();
        World()->CreatIngFoodLoopTimer();
        if (SkiffPlayer* p = Player()) {
          p->status = SkiffStatus::Alive;
          p->SetNickName(cfg.user.UserName());
        }
        break;
      case GameStatus::OverLoading:
        if (auto* timers = TimerCountDown::TimerManager::GetInstance()) timers->ClearAllTimer();
        if (SkiffPlayer* p = Player()) p->StopCameraFollow();
        break;
      case GameStatus::Over:
        World()->OnExit();
        Switch(GameStatus::Hall);
        break;
      default:
        break;
    }
  }

  std::vector<SkiffAI*> Bots() const {
    std::vector<SkiffAI*> out;
    for (auto& ref : Factory().skiffPoolList) {
      if (auto* bot = dynamic_cast<SkiffAI*>(ref.Get())) out.push_back(bot);
    }
    return out;
  }

  // Runs frames until the status is `s` or `maxFrames` have run; returns the frames run.
  int RunUntil(GameStatus s, int maxFrames) {
    int n = 0;
    while (status != s && n < maxFrames) {
      app.Frame();
      ++n;
    }
    return n;
  }
};

}  // namespace test
