// Every screen of the game rendered through the offscreen driver, brought up the way the
// game does it (the real main scene, UIMgr and the status flow): each frame is written as a
// PNG, read back at 720x1280, must not be flat, and must show the screen's own controls
// where they are laid out (the pixels there change when the screen's layer is hidden).
// SKIFFS_SCREENS_DIR keeps the PNGs for a look; otherwise they go to a scratch folder.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/config/OfflineEarnings.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/screens/UIGuid.h"
#include "game/screens/UIHall.h"
#include "game/screens/UIHallSetting.h"
#include "game/screens/UIOffline.h"
#include "game/screens/UIPlay.h"
#include "game/screens/UIPropertyBtnBase.h"
#include "game/screens/UIWGUI.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"
#include "tests/desktop/render/OffscreenFixture.h"
#include "tests/support/GameTestDevice.h"

namespace {

namespace fs = std::filesystem;
using Status = SBGameStatus::GameStatus;
using TarvoBasic::UI::UIBase;
using test::Rgba;

class ScreensRender : public test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    test::UseGameTestDevice(plays_);
    // A returning player: away for two hours, with a name, gold and a few levels, so the
    // hall shows its skin and map buttons and the offline reward opens on the first hall.
    const int64_t away = OfflineEarnings::LocalNowTicks() - 120 * OfflineEarnings::kTicksPerMinute;
    engine::Prefs::SetString(OfflineEarnings::kOfflineTimeKey, std::to_string(away));
    engine::Prefs::SetString("UserName", "舰长Ava");
    engine::Prefs::SetString("Gold", "40");
    engine::Prefs::SetString("OldGold", "40");
    engine::Prefs::SetInt("EXLevel", 3);
    engine::Prefs::SetInt("EX", 40);
    content::RegisterAll();
    std::string error;
    game_ = content::BuildMainScene(error);
    ASSERT_NE(game_, nullptr) << error;
    if (const char* keep = std::getenv("SKIFFS_SCREENS_DIR"); keep && *keep) {
      dir_ = keep;
    } else {
      dir_ = fs::temp_directory_path() / ("skiffs_screens_" + std::to_string(getpid()));
      scratch_ = true;
    }
    fs::create_directories(dir_);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    EventDispatchSync::EventDispatch::Clear();
    engine::PointerInput::Clear();
    engine::Haptics::Use(nullptr);
    if (scratch_) fs::remove_all(dir_);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Frame();
  }
  // Frames until `done` holds (at most `limit`); false when it never did. The waits between
  // shots run at four times the game speed, so fewer frames are drawn.
  template <class Pred>
  bool Until(Pred done, int limit) {
    engine::Time::SetTimeScale(4.0f);
    for (int i = 0; i < limit && !done(); ++i) app_->Frame();
    engine::Time::SetTimeScale(1.0f);
    return done();
  }
  UIBase* Screen(const char* key) const { return game_->UIMgr->GetUIByPath(key); }

  // The image rectangle (x0, y0, x1, y1; y down) a UI object covers.
  glm::ivec4 ImageRect(engine::GameObject& go) const {
    auto* rect = static_cast<engine::RectTransform*>(&go.GetTransform());
    rect->UpdateLayout();
    auto corners = rect->GetWorldCorners();
    engine::GameObject* canvasGo = engine::Scene::Current().Find("Canvas");
    const engine::Camera* cam = canvasGo->GetComponent<engine::Canvas>()->ProjectingCamera();
    glm::vec2 a = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
    glm::vec2 b = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return glm::clamp(glm::ivec4(lo.x, 1280 - hi.y, hi.x, 1280 - lo.y), glm::ivec4(0),
                      glm::ivec4(720, 1280, 720, 1280));
  }

  // A finger on the middle of a screen's control, as a player would tap it.
  void Tap(UIBase* screen, const std::string& path) {
    ASSERT_NE(screen, nullptr);
    engine::Transform* t = screen->GetTransform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    auto* rect = static_cast<engine::RectTransform*>(t);
    rect->UpdateLayout();
    auto corners = rect->GetWorldCorners();
    engine::GameObject* canvasGo = engine::Scene::Current().Find("Canvas");
    const engine::Camera* cam = canvasGo->GetComponent<engine::Canvas>()->ProjectingCamera();
    glm::vec2 p = engine::RectTransformUtility::WorldToScreenPoint(cam, (corners[0] + corners[2]) * 0.5f);
    engine::PointerInput::Push(engine::PointerPhase::Down, p, 0);
    app_->Frame();
    engine::PointerInput::Push(engine::PointerPhase::Up, p, 0);
    app_->Frame();
  }

  // Writes the current frame as `name`.png, reads it back and checks its size and that it
  // is not flat; returns its pixels.
  std::vector<uint8_t> Shoot(const std::string& name) {
    Frames(1);
    const std::string path = (dir_ / (name + ".png")).string();
    std::string error;
    EXPECT_TRUE(backend_->SaveScreenshot(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    EXPECT_NE(data, nullptr) << path;
    if (!data) return {};
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    EXPECT_EQ(w, 720) << name;
    EXPECT_EQ(h, 1280) << name;
    if (w != 720 || h != 1280) return {};
    std::set<int> colours;
    for (int y = 0; y < 1280; y += 3)
      for (int x = 0; x < 720; x += 3) {
        Rgba p = test::PixelAt(px, x, y);
        colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
      }
    EXPECT_GT(colours.size(), 80u) << name << " looks flat";
    return px;
  }

  // Pixels of `rect` that differ clearly between two frames.
  static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, glm::ivec4 r) {
    int n = 0;
    for (int y = r.y; y < r.w; ++y)
      for (int x = r.x; x < r.z; ++x) {
        Rgba p = test::PixelAt(a, x, y), q = test::PixelAt(b, x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      }
    return n;
  }

  // Shoots the screen opened under `key`, then the same frame with its layer hidden: each
  // named control (a path under the screen) must change a good part of its rectangle.
  void ShootScreen(const std::string& name, const char* key, const std::vector<std::string>& controls) {
    SCOPED_TRACE(name);
    UIBase* screen = Screen(key);
    ASSERT_NE(screen, nullptr) << key << " is not open";
    std::vector<uint8_t> with = Shoot(name);
    ASSERT_FALSE(with.empty());
    engine::Transform* layer = screen->GetTransform().Parent();
    ASSERT_NE(layer, nullptr);
    auto* hide = layer->GetGameObject().AddComponent<engine::CanvasGroup>();
    hide->alpha = 0.0f;
    hide->blocksRaycasts = false;
    app_->Frame();
    std::vector<uint8_t> without = backend_->ReadPixels();
    engine::DestroyImmediate(hide);
    for (const std::string& path : controls) {
      engine::Transform* t = screen->GetTransform().Find(path);
      ASSERT_NE(t, nullptr) << path;
      ASSERT_TRUE(t->GetGameObject().ActiveInHierarchy()) << path << " is hidden";
      glm::ivec4 r = ImageRect(t->GetGameObject());
      const int area = (r.z - r.x) * (r.w - r.y);
      ASSERT_GT(area, 0) << path << " lies off the screen";
      EXPECT_GT(Changed(with, without, r), area / 20) << path << " is not drawn where it is laid out";
    }
  }

  std::map<std::string, int> plays_;
  GameMain* game_ = nullptr;
  fs::path dir_;
  bool scratch_ = false;
};

TEST_F(ScreensRender, EveryScreenDrawsItsControlsOnAFullPortraitFrame) {
  Frames(3);  // the first hall and its offline reward
  ShootScreen("01_offline_reward", UIOffline::Path, {"Panel/Title", "Panel/Reward", "Panel/GetButton"});
  Tap(Screen(UIOffline::Path), "Panel/GetButton");
  ASSERT_EQ(Screen(UIOffline::Path), nullptr);
  // A free upgrade won by a video locks its button for three minutes.
  auto* hall = dynamic_cast<UIHall*>(Screen(UIHall::Path));
  ASSERT_NE(hall, nullptr);
  hall->uIPropertyBtnBases[0]->ADRewardSuccessCallBack();
  Frames(30);  // the hall's buttons have faded in
  const std::string locked = hall->uIPropertyBtnBases[0]->GetGameObject().Name() + "/Gray";
  ShootScreen("02_hall", UIHall::Path,
              {"GoldImag", "Gold", "Setbtn", "Star", "NameField", "BtnSkin", "BtnMap", locked, "BtnStart",
               "BtnAD30"});

  // The hall's buttons open the overlays; their close buttons shut them.
  struct Overlay {
    const char* name;
    const char* opener;
    const char* key;
    const char* closer;
    std::vector<std::string> controls;
  };
  const Overlay overlays[] = {
      {"03_settings",
       "Setbtn",
       UIHallSetting::Path,
       "Panel/Close",
       {"Panel/Title", "Panel/Toggle0", "Panel/Toggle2", "Panel/userBtn", "Panel/Close", "Panel/Version"}},
      {"04_skins", "BtnSkin", UIHall::kSkinPath, "CloseBtn", {"Title", "ScrollFlow", "LeftBtn", "RightBtn"}},
      {"05_maps", "BtnMap", UIHall::kMapPath, "CloseBtn", {"Title", "ScrollFlow", "LeftBtn", "RightBtn"}},
  };
  for (const Overlay& o : overlays) {
    Tap(Screen(UIHall::Path), o.opener);
    Frames(40);  // cards and pop-ins come to rest
    ShootScreen(o.name, o.key, o.controls);
    Tap(Screen(o.key), o.closer);
    EXPECT_EQ(Screen(o.key), nullptr) << o.name << " did not close";
  }

  // The developer panel draws through the immediate-mode GUI, over the hall.
  Frames(1);
  std::vector<uint8_t> underPanel = backend_->ReadPixels();
  Tap(Screen(UIHall::Path), "WG");
  Frames(2);
  std::vector<uint8_t> dev = Shoot("06_developer_panel");
  EXPECT_GT(Changed(underPanel, dev, {0, 0, 720, 1280}), 720 * 1280 / 10);
  if (UIBase* s = Screen(UIHall::kDevPanelPath)) s->Close();
  Frames(2);

  // Start: the guide over the camera move, then the match.
  Tap(Screen(UIHall::Path), "BtnStart");
  ASSERT_EQ(game_->GameStatus, Status::Guid);
  Frames(40);
  ShootScreen("07_guide", UIGuid::Path, {"Arrow", "Hand", "HintBack"});
  ASSERT_TRUE(Until([&] { return game_->GameStatus == Status::Play; }, 200));
  // The HUD has faded in as the "30s" mark rises.
  auto* play = dynamic_cast<UIPlay*>(Screen(GameMain::UIPlayPath));
  ASSERT_NE(play, nullptr);
  play->countTime = 31;
  int bigger = 0;  // three bots ahead, so the player's own row shows under the leaders
  for (const auto& ref : game_->GameLogic->factoryMgr->skiffPoolList)
    if (SkiffBase* s = ref.Get(); s && !s->IsPlayer && bigger++ < 3) s->SpwnAirChilds(12);
  Frames(120);
  ShootScreen("08_match_hud", GameMain::UIPlayPath,
              {"JoystickPanel/Joystick", "RankList/Rank0", "RankList/PlayerRank", "KillNum", "Left"});
  // The last seconds count down in the middle.
  play->countTime = 16;
  Frames(75);
  ShootScreen("08_match_last_seconds", GameMain::UIPlayPath, {"Count", "RankList/Rank0"});

  // The player well ahead: the pull-back, then the victory screen.
  SkiffPlayer* player = game_->GameLogic->Player.Get();
  ASSERT_NE(player, nullptr);
  player->SpwnAirChilds(60);
  player->KillNum = 3;
  game_->SwitchToGameStatus(Status::OverLoading);
  Frames(40);
  Shoot("09_loading");
  ASSERT_TRUE(Until([&] { return Screen(GameMain::UISettlePath) != nullptr; }, 200));
  Frames(40);  // the panel has popped in
  ShootScreen("10_results_victory", GameMain::UISettlePath,
              {"VicPanel/Banner", "VicPanel/Banner/Title", "VicPanel/Medal", "Stats/Kill", "Stats/Coin",
               "ResetBtn", "ResetBtnx3"});

  // Back in the hall the coins fly into the gold counter.
  Tap(Screen(GameMain::UISettlePath), "ResetBtn");
  ASSERT_EQ(game_->GameStatus, Status::Hall);
  Frames(30);
  ShootScreen("11_hall_reward", UIHall::Path, {"GoldImag", "BtnStart"});

  // Matches the player loses to bigger swarms: third and alive, then destroyed.
  struct Defeat {
    const char* name;
    bool destroyed;
    std::vector<std::string> controls;
  };
  const Defeat defeats[] = {
      {"12_results_defeat_third",
       false,
       {"FailPanel/Banner/Title", "FailPanel/FailText", "Stats/Rank", "ResetBtn"}},
      {"13_results_defeat_destroyed",
       true,
       {"FailPanel/Banner/Title", "FailPanel/FailImage", "ResetBtn", "ResetBtnx3"}},
  };
  for (const Defeat& d : defeats) {
    SCOPED_TRACE(d.name);
    UIHall* again = dynamic_cast<UIHall*>(Screen(UIHall::Path));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(Until([&] { return again->canvasGroup->blocksRaycasts; }, 200));  // the payout is over
    Tap(again, "BtnStart");
    ASSERT_TRUE(Until([&] { return game_->GameStatus == Status::Play; }, 240));
    int ahead = 0;
    for (const auto& ref : game_->GameLogic->factoryMgr->skiffPoolList)
      if (SkiffBase* s = ref.Get(); s && !s->IsPlayer && ahead < 2) s->SpwnAirChilds(30 - 10 * ahead++);
    if (d.destroyed) game_->GameLogic->Player->GetGameObject().SetActive(false);
    game_->SwitchToGameStatus(Status::OverLoading);
    ASSERT_TRUE(Until([&] { return Screen(GameMain::UISettlePath) != nullptr; }, 240));
    Frames(40);
    ShootScreen(d.name, GameMain::UISettlePath, d.controls);
    Tap(Screen(GameMain::UISettlePath), "ResetBtn");
  }
}

}  // namespace
