// Shared by the hall screens' tests: the real main scene with the game shell and the
// authored records on a headless 720x1280 app, an Android native side that has rewarded
// videos ready (answered on the next frame) and records every call, sounds counted by
// clip, and a finger that taps controls where they are drawn.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/app/App.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/NativeMessages.h"
#include "engine/platform/RecordingJavaNative.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/config/RoundPayout.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/sdk/CallbackManager.h"
#include "game/sdk/SdkPlatform.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"
#include "tests/support/GameTestDevice.h"
#include "tests/support/LogCapture.h"

namespace hallscreens {

using test::CountingAudio;

struct HallScreenTest : ::testing::Test {
  test::LogCapture log;
  std::map<std::string, int> plays;
  engine::RecordingJavaNative* native = nullptr;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // 0.02 s a frame
  GameMain* game = nullptr;

  HallScreenTest() {
    test::UseGameTestDevice(plays);
    engine::InstallNativeMessageDelivery(app);
    engine::NativeMessages::Clear();
    auto recorder = std::make_unique<engine::RecordingJavaNative>();
    native = recorder.get();
    engine::JavaBridge::UseNative(std::move(recorder));
    TJ::SdkPlatform::SetAndroid(true);
    native->Returns("tj.ADS.ExApi", "Exist", true);
    native->On("tj.ADS.ExApi", "ShowReward", [](const engine::JavaCall& call) {
      auto json = engine::ParseJson(call.arg.value_or(""));
      std::string cbi = json ? engine::JsonField(*json, "cbi", "") : "";
      engine::RecordingJavaNative::Post(TJ::CallbackManager::kObjectName, "ExternCallback", cbi + "|Reward|");
      return engine::JavaValue{};
    });
    content::RegisterAll();
  }
  ~HallScreenTest() override {
    EventDispatchSync::EventDispatch::Clear();
    engine::PointerInput::Clear();
    TJ::SdkPlatform::SetAndroid(false);
    engine::JavaBridge::UseNative(nullptr);
    engine::NativeMessages::Clear();
    engine::Haptics::Use(nullptr);
  }

  // Builds the scene from the stored progress set so far and enters the first hall.
  void Boot() {
    std::string error;
    game = content::BuildMainScene(error);
    ASSERT_EQ(error, "");
    ASSERT_NE(game, nullptr);
    app.Frame();
    app.Frame();  // the hall's start step
    // Past the shell's first sound window, so the first sound a test asks for is heard.
    Frames(6);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 50.0f + 0.5f)); }

  UserConfig& User() const { return *game->UserCfg; }
  // A round that ended with the player at `rank`, its rewards waiting for the hall.
  void EndedRound(int rank, int kills = 0) const {
    RoundPayout round = RoundPayout::Decide(User(), User().GameStartNum(), rank, kills, 0, true, 0);
    round.levelPaid = true;  // as the results screen leaves it
    round.Store();
  }
  template <class T>
  T* Screen(const char* key) const {
    return dynamic_cast<T*>(game->UIMgr->GetUIByPath(key));
  }
  SkiffPlayer* Player() const { return game->GameLogic ? game->GameLogic->Player.Get() : nullptr; }

  // Where a control is drawn on the screen.
  static glm::vec2 ScreenPoint(engine::GameObject& go) {
    auto* rect = static_cast<engine::RectTransform*>(&go.GetTransform());
    rect->UpdateLayout();
    auto corners = rect->GetWorldCorners();
    engine::GameObject* canvasGo = engine::Scene::Current().Find("Canvas");
    const engine::Camera* cam =
        canvasGo ? canvasGo->GetComponent<engine::Canvas>()->ProjectingCamera() : nullptr;
    return engine::RectTransformUtility::WorldToScreenPoint(cam, (corners[0] + corners[2]) * 0.5f);
  }
  void TapAt(glm::vec2 p) {
    engine::PointerInput::Push(engine::PointerPhase::Down, p, 0);
    app.Frame();
    engine::PointerInput::Push(engine::PointerPhase::Up, p, 0);
    app.Frame();
  }
  void Tap(engine::GameObject& go) { TapAt(ScreenPoint(go)); }
  template <class C>
  void Tap(C* component) {
    ASSERT_NE(component, nullptr);
    Tap(component->GetGameObject());
  }

  int Plays(const std::string& key) const {
    std::string name = key.substr(key.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    int n = 0;
    for (auto& [clip, count] : plays) n += clip.find(name) != std::string::npos ? count : 0;
    return n;
  }
  size_t Calls(const char* method) const { return native->CallsOf(method).size(); }
  size_t Logged(const std::string& part) const { return log.Matching(part).size(); }
  // Analytics events sent, by name (or name prefix).
  size_t Stat(const std::string& event) const { return Logged("[Statistics]" + event); }
};

}  // namespace hallscreens
