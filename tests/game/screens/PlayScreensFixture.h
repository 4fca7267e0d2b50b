// Shared by the match screens' tests: the whole game (main scene, shell, real templates)
// on the headless loop at 50 frames a second, with a finger driven through the real input
// queue onto named screen objects, and the event bus journalled by id.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/app/App.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Random.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"
#include "tests/support/GameTestDevice.h"

namespace screenstest {

using Status = SBGameStatus::GameStatus;

using test::CountingAudio;

// Builds the whole game for each test and gives it a finger. The constructor installs the test
// device, registers the content and the status receiver, and only then builds the scene; SetUp
// stops the test if that failed and runs the frame that brings up the hall. Tests then open
// screens by path, and taps travel through PointerInput at the place where an object is drawn.
struct GameFixture : ::testing::Test {
  // Handed to the test device, which counts in it; declared before app, so it is destroyed after
  // it.
  std::map<std::string, int> plays;
  std::vector<Status> statuses;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // 0.02 s a frame
  GameMain* game = nullptr;

  GameFixture() {
    test::UseGameTestDevice(plays);
    content::RegisterAll();
    // Registered ahead of the build, so a status sent while the scene is built is recorded too.
    EventDispatchSync::EventDispatch::RegisterReceiver<Status>(EventConst::UpGameStatus,
                                                               [this](Status s) { statuses.push_back(s); });
    std::string error;
    game = content::BuildMainScene(error);
    // A constructor cannot use ASSERT, so the fatal check for a missing game waits for SetUp.
    EXPECT_EQ(error, "");
  }
  ~GameFixture() override {
    // The status receiver holds this and must not stay on the bus after the fixture.
    EventDispatchSync::EventDispatch::Clear();
    engine::PointerInput::Clear();
    engine::Haptics::Use(nullptr);
  }
  void SetUp() override {
    ASSERT_NE(game, nullptr);
    app.Frame();  // the hall
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
  template <class T>
  T* Screen(const char* key) const {
    // Null both when no such screen is open and when it is of another type.
    return dynamic_cast<T*>(game->UIMgr->GetUIByPath(key));
  }
  template <class T>
  T* Open(const char* key) {
    game->CreateUIByPath(key);
    app.Frame();
    return Screen<T>(key);
  }
  GameLogic* Logic() const { return game->GameLogic.Get(); }
  SkiffPlayer* Player() const { return Logic() ? Logic()->Player.Get() : nullptr; }
  std::vector<SkiffBase*> Skiffs() const {
    std::vector<SkiffBase*> out;
    // Needs a running GameLogic, unlike Player(), which gives null without one. Empty pool entries
    // are skipped.
    for (auto& ref : Logic()->factoryMgr->skiffPoolList)
      if (ref) out.push_back(ref.Get());
    return out;
  }
  int Plays(const std::string& name) const {
    int n = 0;
    // Adds up every clip whose name contains the text, so a short name can match several clips.
    for (auto& [clip, count] : plays) n += clip.find(name) != std::string::npos ? count : 0;
    return n;
  }

  // ---- the finger ----

  // The screen rectangle (lower-left, upper-right corner) a UI object covers.
  std::pair<glm::vec2, glm::vec2> ScreenRect(engine::GameObject* go) {
    // Unchecked cast: the object must be a UI object.
    auto* rect = static_cast<engine::RectTransform*>(&go->GetTransform());
    auto corners = rect->GetWorldCorners();
    engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>();
    // Climbs from the nearest canvas to the outermost, whose camera is used. Each search starts at
    // the canvas's parent, or it could find the same canvas again.
    while (canvas && canvas->GetTransform().Parent()) {
      engine::Canvas* up =
          canvas->GetTransform().Parent()->GetGameObject().GetComponentInParent<engine::Canvas>();
      if (!up) break;
      canvas = up;
    }
    const engine::Camera* cam = canvas ? canvas->worldCamera.Get() : nullptr;
    glm::vec2 a = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
    glm::vec2 b = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
    // Sorts each axis, so mirrored corners still give a proper box: (500, 300) and (200, 400)
    // become (200, 300) and (500, 400).
    return {glm::min(a, b), glm::max(a, b)};
  }
  glm::vec2 PointOf(engine::GameObject* go) {
    auto [lo, hi] = ScreenRect(go);
    return (lo + hi) * 0.5f;
  }
  void Push(engine::PointerPhase phase, glm::vec2 p) {
    engine::PointerInput::Push(phase, p, 0);
    // One frame per phase, so press and release are handled apart.
    app.Frame();
  }
  void Tap(glm::vec2 p) {
    Push(engine::PointerPhase::Down, p);
    Push(engine::PointerPhase::Up, p);
  }
  void Tap(engine::GameObject* go) {
    // This leaves only Tap; the calling test runs on.
    ASSERT_NE(go, nullptr);
    Tap(PointOf(go));
  }
  // A named descendant of a screen.
  static engine::GameObject* Child(engine::Component* screen, const std::string& path) {
    engine::Transform* t = screen ? screen->GetTransform().Find(path) : nullptr;
    return t ? &t->GetGameObject() : nullptr;
  }
  static std::string TextAt(engine::Component* screen, const std::string& path) {
    engine::GameObject* go = Child(screen, path);
    engine::Text* text = go ? go->GetComponent<engine::Text>() : nullptr;
    // The marker keeps a missing object or Text apart from an empty label.
    return text ? text->GetText() : "<none>";
  }
};

}  // namespace screenstest
