// The game shell on the real frame loop: the main scene from the authored records, the
// status flow with recording screens under the screens' keys, the rate-limited sound and
// haptics, the unlock walks, templates by key, the resolution fit and the back key.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/app/App.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Random.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMgr_TJAD.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/OfflineEarnings.h"
#include "game/config/SkiffConfig.h"
#include "game/config/UserConfig.h"
#include "game/core/AudioMgr.h"
#include "game/core/EventDispatch.h"
#include "game/core/Timer.h"
#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/MatchContext.h"
#include "game/match/SkiffPlayer.h"
#include "game/net/NetMgr.h"
#include "game/screens/UIQuit.h"
#include "game/sdk/ICMgr.h"
#include "game/sdk/StatisticsManager.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameConst.h"
#include "game/shell/GameMain.h"
#include "game/shell/GetVersionText.h"
#include "game/shell/SceneReflection.h"
#include "game/shell/ShellScreens.h"
#include "game/ui/AirUIBase.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIMgr.h"
#include "tests/support/CountingAudio.h"
#include "tests/support/LogCapture.h"

namespace test {
namespace {

using EventDispatchSync::EventDispatch;
using Status = SBGameStatus::GameStatus;
using Journal = std::vector<std::string>;

// Stands in for the hall. Each call the shell makes through the interface adds one journal line,
// next to the status and open lines, so a test can check the order across all of them.
class RecordingHall : public TarvoBasic::UI::UIBase, public IHallScreen {
 public:
  Journal* journal = nullptr;
  void SetEX() override { journal->push_back("hall.SetEX"); }
  void PlayGlodAnimation() override { journal->push_back("hall.PlayGlodAnimation"); }
  void PlayEXAnimation() override { journal->push_back("hall.PlayEXAnimation"); }
};

// Records the notice that the play screen gets when a match ends, before the results open.
class RecordingPlay : public TarvoBasic::UI::UIBase, public IPlayScreen {
 public:
  Journal* journal = nullptr;
  void PreClose() override { journal->push_back("play.PreClose"); }
};

// Writes the arguments of a message as one line, so a test compares them all at once.
class RecordingMsg : public TarvoBasic::UI::UIBase, public ISimpleMsg {
 public:
  Journal* journal = nullptr;
  void ShowSimpleMsg(const std::string& msg, int fontSize, float YOffset, float time, int count) override {
    // Offset and time are cut to whole numbers: a time of 1.9 would read as 1, so a fraction does
    // not show here.
    journal->push_back("msg " + msg + " " + std::to_string(fontSize) + " " +
                       std::to_string(static_cast<int>(YOffset)) + " " +
                       std::to_string(static_cast<int>(time)) + " " + std::to_string(count));
  }
};

// The running test's journal; screens built after it ends record nothing.
Journal* g_journal = nullptr;

// Every screen opened logs "open <key>"; the three recording kinds log their calls too.
template <class T>
void RegisterScreen(const std::string& key) {
  // The key is captured by value because the template runs later, each time a screen is opened,
  // when the caller's string may be gone.
  engine::Templates::Register(key, [key](engine::Transform* parent) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(key, parent);
    auto* screen = go->AddComponent<T>();
    // Screens keep a pointer to their journal, so the fallback must be static to outlive this
    // call.
    static Journal discard;
    Journal& journal = g_journal ? *g_journal : discard;
    // Plain UIBase has no journal member, so the assignment is compiled only for the recording
    // kinds. It must happen here, before the shell gets the screen and calls it.
    if constexpr (!std::is_same_v<T, TarvoBasic::UI::UIBase>) screen->journal = &journal;
    // Written while the screen is being built, so "open" comes before the calls made on that
    // screen.
    journal.push_back("open " + key);
    return go;
  });
}

using test::CountingAudio;

// Runs the real main scene on a headless app. Members are destroyed in reverse order, so the log,
// the journal and the play counts outlive the app whose objects write to them.
struct GameMainTest : ::testing::Test {
  LogCapture log;
  Journal journal;
  std::map<std::string, int> plays;
  engine::RecordingHaptics* haptics = nullptr;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // 0.02 s a frame
  GameMain* game = nullptr;

  // The backends, templates and receivers have to be in place before the scene is built at the
  // end, because creation calls already run during the build.
  GameMainTest() {
    // A fresh store for each test, so that no unlock, setting or start count carries over from the
    // one before.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Screen::SetSize(720, 1280);
    engine::Random::InitState(7);
    auto recorder = std::make_unique<engine::RecordingHaptics>();
    // Ownership moves to Haptics on the next line. The raw pointer stays good until the destructor
    // replaces the recorder.
    haptics = recorder.get();
    engine::Haptics::Use(std::move(recorder));
    auto audio = std::make_unique<CountingAudio>();
    audio->plays = &plays;
    engine::Audio::SetBackend(std::move(audio));
    g_journal = &journal;
    content::RegisterAll();
    RegisterScreen<RecordingHall>(GameMain::UIHallPath);
    RegisterScreen<RecordingPlay>(GameMain::UIPlayPath);
    RegisterScreen<RecordingMsg>(GameMain::UISimpleMsgPath);
    // The guide and the results need only be seen to open, so a plain base screen is enough for
    // them.
    RegisterScreen<TarvoBasic::UI::UIBase>(GameMain::UIGuidPath);
    RegisterScreen<TarvoBasic::UI::UIBase>(GameMain::UISettlePath);
    // The receivers capture this fixture, which is why the destructor has to clear the dispatcher.
    EventDispatch::RegisterReceiver<Status>(EventConst::UpGameStatus, [this](Status s) {
      journal.push_back(std::string("status ") + GameStatusName(s));
    });
    EventDispatch::RegisterReceiver<int>(EventConst::UnLockNewSkin,
                                         [this](int i) { journal.push_back("skin " + std::to_string(i)); });
    EventDispatch::RegisterReceiver<int>(EventConst::UnLockNewMap,
                                         [this](int i) { journal.push_back("map " + std::to_string(i)); });
    std::string error;
    game = content::BuildMainScene(error);
    EXPECT_EQ(error, "");
  }

  // Runs before the members are destroyed, while the app still exists. With the receivers gone and
  // g_journal null, nothing that happens during the app's teardown is written to this journal
  // through them.
  ~GameMainTest() override {
    EventDispatch::Clear();
    engine::Keyboard::Clear();
    engine::Haptics::Use(nullptr);
    g_journal = nullptr;
  }

  // The fatal check sits here because ASSERT macros return from the function, which gtest does not
  // allow in a constructor.
  void SetUp() override {
    ASSERT_NE(game, nullptr);
    app.Frame();  // creation calls ran at build time; the first frame enters the hall
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
  // The journal from here on.
  Journal Take() { return std::exchange(journal, {}); }
  engine::Camera* Cam() const { return game->MainCamera(); }
  // Null when there is no match world, so callers check it before use.
  SkiffPlayer* Player() const { return game->GameLogic ? game->GameLogic->Player.Get() : nullptr; }
  // Counts the voices playing now, since the list may also hold stopped ones. A key without a list
  // counts as 0.
  int LiveVoices(const std::string& key) const {
    const auto* voices = game->AudioMgr->GetAllAS(key);
    int n = 0;
    if (voices)
      for (auto* v : *voices) n += v->IsPlay();
    return n;
  }
  // Cuts the key down to its bare file name, so "a/b/Eat.mp3" becomes "Eat", and adds up the plays
  // of clips that contain it. A key without a slash or a dot also works: npos + 1 wraps to 0, and
  // a cut at npos keeps the whole text. A longer clip name that contains this one is counted too.
  int Plays(const std::string& key) {
    std::string name = key.substr(key.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    int n = 0;
    for (auto& [clip, count] : plays) n += clip.find(name) != std::string::npos ? count : 0;
    return n;
  }
};

TEST_F(GameMainTest, StartUpBuildsTheManagersAndEntersTheHallOnTheFirstFrame) {
  EXPECT_EQ(GameMain::Ins(), game);
  EXPECT_EQ(game->GameStatus, Status::Hall);
  EXPECT_TRUE(game->UIMgr && game->UIMgr->Usable());
  EXPECT_TRUE(game->AudioMgr && game->ICMgr && game->StatisticsManager && game->OfflineEarnings &&
              game->NetMgr && game->aDMgr_TJAD);
  EXPECT_TRUE(game->UISimpleMsg);
  EXPECT_EQ(app.TargetFrameRate(), 60);
  // The hall has a match world behind it with the player's skiff on show.
  ASSERT_TRUE(game->GameLogic);
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(game->mainCfg->currentRadius, game->mainCfg->StartRadius);
  // The match reaches the shell through its seam.
  const MatchHooks& hooks = game->GameLogic->Match().hooks;
  EXPECT_EQ(hooks.UserCfg, game->UserCfg);
  EXPECT_EQ(hooks.Status, Status::Hall);
}

TEST_F(GameMainTest, FirstHallSetsTheBarAndChecksNoUnlocksLaterHallsAnimateAndCheck) {
  // Start-up: messages layer first, then the hall with the bar set and no unlock run,
  // although skin 0 and map 0 are within reach.
  EXPECT_EQ(Take(),
            (Journal{"open Game/UI/UISimpleMsg", "status Hall", "open Game/UI/UIHall", "hall.SetEX"}));
  EXPECT_FALSE(game->SkiffCfg->SkiffConfigStructs[0].airSkinCfg.isUnLock());

  GameLogic* firstWorld = game->GameLogic.Get();
  // Over is not a resting state. The same call goes on to Hall, so both status lines are in the
  // journal before another frame runs.
  game->SwitchToGameStatus(Status::Over);
  EXPECT_EQ(Take(), (Journal{"status Over", "status Hall", "open Game/UI/UIHall", "hall.PlayGlodAnimation",
                             "hall.PlayEXAnimation"}));
  // The flag reads true after the second hall, so it does not mean that the current hall is the
  // first.
  EXPECT_TRUE(game->isFirst);
  EXPECT_NE(game->GameLogic.Get(), firstWorld);
  Frames(1);
  EXPECT_EQ(game->UIMgr->OpenCount(), 3u);  // the two message layers and one hall
}

TEST_F(GameMainTest, EachReturnToTheHallUnlocksAtMostOneSkinAndOneMap) {
  // Skins unlock at levels 0, 2, 4, 6, 8 and maps at 0, 1, 3; nothing is unlocked yet.
  game->UserCfg->SetEXLevel(4);
  // Level 4 puts skins 0, 1 and 2 (levels 0, 2, 4) and maps 0, 1 and 2 (levels 0, 1, 3) within
  // reach. The start-up lines are thrown away.
  Take();
  std::vector<Journal> unlocks;
  // Three returns use up what is within reach, and the fourth shows that nothing more follows.
  for (int i = 0; i < 4; ++i) {
    game->SwitchToGameStatus(Status::Over);
    Journal j;
    for (auto& line : Take())
      if (line.starts_with("skin") || line.starts_with("map")) j.push_back(line);
    unlocks.push_back(j);
    Frames(1);
  }
  // Index 0 unlocks without an event; a second reachable entry waits for the next hall.
  EXPECT_EQ(unlocks, (std::vector<Journal>{{}, {"skin 1", "map 1"}, {"skin 2", "map 2"}, {}}));
  const auto& skins = game->SkiffCfg->SkiffConfigStructs;
  // Skins 3 and 4 need levels 6 and 8, so they stay locked.
  for (size_t i = 0; i < skins.size(); ++i) EXPECT_EQ(skins[i].airSkinCfg.isUnLock(), i <= 2) << i;
  // An unlocked map is a 1 stored under the map's own key. The default of 0 makes a missing entry
  // fail.
  for (auto& map : game->mapConfig->MapStructs) EXPECT_EQ(engine::Prefs::GetInt(map.key, 0), 1) << map.key;
}

// Each walk opens the first locked entry within reach and stops there; entries already open
// or out of reach are passed over.
TEST_F(GameMainTest, UnlockWalksOpenTheFirstLockedEntryInReachPerCall) {
  auto& maps = game->mapConfig->MapStructs;
  maps[0].SetIsUnLock(true);
  game->UserCfg->SetEXLevel(0);
  Take();
  game->UpdateMapUnlock();  // map 0 is open and map 1 wants level 1
  EXPECT_EQ(Take(), Journal{});
  EXPECT_FALSE(maps[1].isUnLock());

  game->UserCfg->SetEXLevel(4);  // skins at 0, 2, 4 and maps at 0, 1, 3 in reach
  for (int i = 0; i < 4; ++i) game->UpdateSkinUnlock();
  for (int i = 0; i < 3; ++i) game->UpdateMapUnlock();
  EXPECT_EQ(Take(), (Journal{"skin 1", "skin 2", "map 1", "map 2"}));  // skin 0 opens silently
  const auto& skins = game->SkiffCfg->SkiffConfigStructs;
  for (size_t i = 0; i < skins.size(); ++i) EXPECT_EQ(skins[i].airSkinCfg.isUnLock(), i <= 2) << i;
}

TEST_F(GameMainTest, SwitchingToTheCurrentStatusDoesNothing) {
  Take();
  // Entering the hall builds a new world, so an unchanged pointer shows that the entry steps did
  // not run again.
  GameLogic* world = game->GameLogic.Get();
  game->SwitchToGameStatus(Status::Hall);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(game->GameLogic.Get(), world);

  game->SwitchToGameStatus(Status::Play);
  game->SwitchToGameStatus(Status::OverLoading);
  Take();
  game->SwitchToGameStatus(Status::OverLoading);  // a second end of the match
  EXPECT_TRUE(Take().empty());
}

TEST_F(GameMainTest, GuideMovesTheCameraToTheMatchAndPlayFillsTheArena) {
  Take();
  game->SwitchToGameStatus(Status::Guid);
  EXPECT_EQ(Take(), (Journal{"status Guid", "open Game/UI/UIGuid"}));
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(Player()->m_Camera.Get(), Cam());  // the camera follows the skiff from here on

  const int starts = game->UserCfg->GameStartNum();
  // A stored name longer than the name field keeps is shown as the field would keep it.
  game->UserCfg->SetUserName(std::string(65536, 'W') + "\x01");
  game->SwitchToGameStatus(Status::Play);
  EXPECT_EQ(Take(), (Journal{"status Play", "open Game/UI/UIPlay"}));
  EXPECT_EQ(Player()->status, SkiffStatus::Alive);
  EXPECT_EQ(Player()->UserName, std::string(12, 'W'));
  EXPECT_EQ(game->UserCfg->GameStartNum(), starts + 1);
  EXPECT_EQ(game->GameLogic->factoryMgr->skiffPoolList.size(), 10u);
  // The initial food is laid one item a frame by a routine of the match world.
  const int food = game->mapConfig->GetCurrentMapStruct()->FoodNum;
  ASSERT_GT(food, 1);
  Frames(1);
  EXPECT_EQ(game->GameLogic->LiveFoodCount(), 1);
  Frames(9);
  EXPECT_NEAR(game->GameLogic->LiveFoodCount(), 10, 2);  // a skiff may already have eaten one
}

TEST_F(GameMainTest, OverLoadingCancelsTimersPullsTheCameraBackThenOpensTheResults) {
  Frames(60);  // the hall's camera move has ended
  game->SwitchToGameStatus(Status::Play);
  bool fired = false;
  // Due after 25 frames, but only 5 pass before the match ends. The roughly 100 frames that follow
  // would give it time to fire if it had not been cancelled.
  auto timer = TimerCountDown::Timer::Start(0.5f, nullptr, [&fired] { fired = true; });
  Frames(5);
  Take();

  game->SwitchToGameStatus(Status::OverLoading);
  // The play screen is told at once, while the results are still to come: they wait for the
  // camera.
  EXPECT_EQ(Take(), (Journal{"status OverLoading", "play.PreClose"}));
  EXPECT_EQ(TimerCountDown::TimerManager::GetInstance()->Count(), 0u);  // also the periodic food
  // The skiff has to let go of the camera, or its following would compete with the pull-back.
  EXPECT_FALSE(Player()->m_Camera);
  const float start = Cam()->fieldOfView;

  Frames(50);  // 1 s of the 2 s pull-back
  // The field of view shrinks towards its end value, so halfway through it lies strictly between
  // the two.
  EXPECT_LT(Cam()->fieldOfView, start);
  EXPECT_GT(Cam()->fieldOfView, GameMain::kOverFieldOfView);
  EXPECT_TRUE(Take().empty());
  // 50 + 52 frames make 2.04 s, just past the 2 s move, so the end value is reached and the
  // results have opened.
  Frames(52);
  EXPECT_FLOAT_EQ(Cam()->fieldOfView, GameMain::kOverFieldOfView);
  EXPECT_EQ(Take(), (Journal{"open Game/UI/UISettle"}));
  EXPECT_FALSE(fired);

  // Leaving the results tears the match down and returns to a fresh hall.
  game->SwitchToGameStatus(Status::Over);
  EXPECT_EQ(game->UIMgr->GetUIByPath(GameMain::UIPlayPath), nullptr);
  EXPECT_EQ(game->GameLogic->factoryMgr->skiffPoolList.size(), 1u);  // the new world's player only
  EXPECT_FLOAT_EQ(Cam()->fieldOfView, GameMain::kHallFieldOfView);
  Frames(1);
}

TEST_F(GameMainTest, LeavingDuringThePullBackOpensNoResults) {
  game->SwitchToGameStatus(Status::Play);
  game->SwitchToGameStatus(Status::OverLoading);
  // 0.2 s into the 2 s move, so its routine is still running when the match is left.
  Frames(10);
  game->SwitchToGameStatus(Status::Over);
  Take();
  // 2.2 s, longer than the whole pull-back: a routine that had survived the switch would have
  // opened the results by now.
  Frames(110);
  EXPECT_EQ(game->UIMgr->GetUIByPath(GameMain::UISettlePath), nullptr);
  EXPECT_TRUE(Take().empty());
}

TEST_F(GameMainTest, SoundsAreRateLimitedToOneInATenthOfASecondAndFollowTheSetting) {
  Frames(10);
  for (int i = 0; i < 10; ++i) game->PlayAudio(AudioConst::EatFood);
  EXPECT_EQ(Plays(AudioConst::EatFood), 1);
  Frames(5);  // 0.1 s: still inside the window
  game->GameLogic->Match().hooks.Audio(AudioConst::EatFood);
  EXPECT_EQ(Plays(AudioConst::EatFood), 1);
  Frames(1);
  game->GameLogic->Match().hooks.Audio(AudioConst::EatFood);  // the match's sounds go through the same limit
  EXPECT_EQ(Plays(AudioConst::EatFood), 2);

  game->UserCfg->SetIsSound(false);
  Frames(10);
  game->PlayAudio(AudioConst::PlayerFire);
  EXPECT_EQ(Plays(AudioConst::PlayerFire), 0);

  // Music follows its own setting, keeps one voice and stops at once.
  game->PlayBGM(AudioConst::BGMHall);
  EXPECT_EQ(Plays(AudioConst::BGMHall), 0);
  game->UserCfg->SetIsMusic(true);
  game->PlayBGM(AudioConst::BGMHall);
  game->PlayBGM(AudioConst::BGMHall);
  EXPECT_EQ(LiveVoices(AudioConst::BGMHall), 1);
  game->StopAudio(AudioConst::BGMHall);
  EXPECT_EQ(LiveVoices(AudioConst::BGMHall), 0);
}

TEST_F(GameMainTest, HapticsAreRateLimitedToOneInFiftyMillisecondsAndFollowTheSetting) {
  Frames(5);
  haptics->impacts.clear();
  for (int i = 0; i < 7; ++i) {  // one request a frame, 0.02 s apart
    game->Haptic(engine::HapticImpact::Light);
    Frames(1);
  }
  EXPECT_EQ(haptics->impacts,
            (std::vector<engine::HapticImpact>(3, engine::HapticImpact::Light)));  // 0, 0.06, 0.12 s

  game->UserCfg->SetIsHaptic(false);
  Frames(5);
  game->GameLogic->Match().hooks.HapticPulse();
  EXPECT_EQ(haptics->impacts.size(), 3u);
  game->UserCfg->SetIsHaptic(true);
  game->GameLogic->Match().hooks.HapticPulse();  // the match's light pulse goes through the same limit
  EXPECT_EQ(haptics->impacts.size(), 4u);
}

TEST_F(GameMainTest, AutoResolutionScalesWideScreensAndMatchesHeightOnSquarishOnes) {
  // The first and third screens shrink to 0.8 (2160 x 3840 becomes 1728 x 3072), while those up to
  // 1400 wide keep their size. The scaler matches height from an aspect of 0.7 upwards: 1400 /
  // 2000 gives 1, and 1380 / 2000, which is 0.69, gives 0.
  struct Case {
    int width, height;
    int wantWidth, wantHeight;
    float match;
  } cases[] = {
      {2160, 3840, 1728, 3072, 0.0f},                                  // 0.8 of the native size
      {1080, 1920, 1080, 1920, 0.0f}, {1920, 2400, 1536, 1920, 1.0f},  // aspect 0.8
      {1400, 2000, 1400, 2000, 1.0f},                                  // aspect exactly 0.7
      {1380, 2000, 1380, 2000, 0.0f},
  };
  auto* scaler = game->canvasScaler.Get();
  ASSERT_NE(scaler, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    engine::Screen::SetSize(c.width, c.height);
    // Put back to 1 so that a rate left by the case before cannot affect this one.
    game->ScreenSclaeRate = 1.0f;
    game->AutoResolution();
    EXPECT_EQ(engine::Screen::Width(), c.wantWidth);
    EXPECT_EQ(engine::Screen::Height(), c.wantHeight);
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
  }
}

TEST_F(GameMainTest, CreateSceneObjectPathFormsAndUnknownKey) {
  engine::Templates::Register("Test/Thing", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Thing", parent);
    go->AddComponent<engine::Text>();
    // A position away from zero, so the test can see whether placing under a parent resets it.
    go->GetTransform().SetLocalPosition({9.0f, 9.0f, 9.0f});
    return go;
  });
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  // The offset makes local and world positions differ: a child at local x = 1 ends up at world x =
  // 6.
  parent->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});

  engine::GameObject* loose = game->CreateSceneObjectPath("Test/Thing");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetTransform().Parent(), nullptr);
  engine::GameObject* child = game->CreateSceneObjectPath("Test/Thing", &parent->GetTransform());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetTransform().Parent(), &parent->GetTransform());
  // Without coordinates the child goes to the parent's origin and does not keep the template's 9,
  // 9, 9.
  EXPECT_EQ(child->GetTransform().LocalPosition(), glm::vec3(0.0f));
  engine::GameObject* placed = game->CreateSceneObjectPath("Test/Thing", &parent->GetTransform(), 1, 2, 3);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(placed->GetTransform().Position(), glm::vec3(6, 2, 3));
  EXPECT_NE(game->CreateSceneObjectPath<engine::Text>("Test/Thing"), nullptr);
  // The template exists but has no camera, so the typed form gives null, just as it does for an
  // unknown key.
  EXPECT_EQ(game->CreateSceneObjectPath<engine::Camera>("Test/Thing"), nullptr);

  EXPECT_EQ(game->CreateSceneObjectPath("Test/Nothing"), nullptr);
  EXPECT_EQ(game->CreateSceneObjectPath("Test/Nothing", &parent->GetTransform(), 1, 2, 3), nullptr);
  EXPECT_EQ(game->CreateSceneObjectPath<engine::Text>("Test/Nothing"), nullptr);
  // The two children are the ones made above. The failed call with this parent left nothing
  // behind.
  EXPECT_EQ(parent->GetTransform().ChildCount(), 2u);
  // One error for each of the three failed forms.
  EXPECT_EQ(log.Matching("Test/Nothing", engine::LogSeverity::Error).size(), 3u);
}

TEST_F(GameMainTest, SceneReflectionFindsTheSceneObjectsByKeyAndNothingElse) {
  SceneReflection& r = *game->SceneReflection;
  for (const char* key : {"MCam", "Cam", "UICam"}) EXPECT_NE(r.Get<engine::Camera>(key), nullptr) << key;
  EXPECT_FALSE(r.Get<engine::Camera>("MCam")->orthographic);
  EXPECT_EQ(r.Get<engine::Camera>("MCam"), engine::Camera::Main());
  // The main camera hangs under a separate object with its own key, so that parent can be moved
  // apart from the camera.
  EXPECT_EQ(r.GetObject("MCam")->GetTransform().Parent(), &r.GetObject("TMCam")->GetTransform());
  EXPECT_NE(r.Get<engine::Canvas>("Canvas"), nullptr);
  // The key exists, but its object has no camera. This gives null, the same as an unknown key.
  EXPECT_EQ(r.Get<engine::Camera>("Canvas"), nullptr);
  EXPECT_EQ(r.Get<engine::Camera>("NoSuchKey"), nullptr);
  EXPECT_EQ(r.GetObject("NoSuchKey"), nullptr);

  // A key given twice keeps its first object.
  engine::GameObject* other = engine::GameObject::Create("Other");
  r.reflectObject.push_back({"MCam", other});
  // Init goes over the whole list a second time, yet a single error is expected, so entries from
  // the first run must not count as duplicates.
  r.Init();
  EXPECT_NE(r.GetObject("MCam"), other);
  EXPECT_EQ(log.Matching("twice", engine::LogSeverity::Error).size(), 1u);
}

TEST_F(GameMainTest, TheBackKeyAsksBeforeQuittingAndASecondPressGoesOn) {
  auto& backend = static_cast<engine::HeadlessBackend&>(app.Backend());
  bool press = false;
  backend.onInput = [&press](engine::App&) {
    engine::Keyboard::Set(engine::Key::Escape, press);
    press = false;
  };
  auto back = [&] {
    press = true;
    app.Frame();
    app.Frame();
  };
  auto prompt = [this] { return game->UIMgr->GetUIByPath(GameMain::UIQuitPath); };
  back();
  ASSERT_NE(prompt(), nullptr);
  EXPECT_FALSE(app.QuitRequested());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  back();  // as on a phone, back on the prompt dismisses it
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(app.QuitRequested());
  back();
  auto* quit = dynamic_cast<AirUIBase*>(prompt());
  ASSERT_NE(quit, nullptr);
  quit->OnButtonClickCallBack(UIQuit::QuitButton, nullptr);
  EXPECT_TRUE(app.QuitRequested());
  backend.onInput = nullptr;
}

TEST_F(GameMainTest, ResumingShowsAnInterstitialAndPausingOrQuittingStoresTheOfflineMoment) {
  EXPECT_FALSE(engine::Prefs::HasKey(OfflineEarnings::kOfflineTimeKey));
  app.SetPaused(true);
  EXPECT_TRUE(log.Matching("PlayInsAD").empty());
  // The game may end in the background without quitting: the time away counts from here.
  EXPECT_TRUE(engine::Prefs::HasKey(OfflineEarnings::kOfflineTimeKey));
  app.SetPaused(false);
  EXPECT_EQ(log.Matching("PlayInsAD").size(), 1u);

  engine::Prefs::DeleteKey(OfflineEarnings::kOfflineTimeKey);
  app.Quit();
  app.Frame();
  EXPECT_TRUE(engine::Prefs::HasKey(OfflineEarnings::kOfflineTimeKey));
}

TEST_F(GameMainTest, AdTipShowsOneRisingMessageOnTheMessageLayer) {
  Take();
  game->ADTip();
  // After the text come font size 45, offset 200, time 1 and count 1.
  EXPECT_EQ(Take(), (Journal{"msg 广告未准备好 45 200 1 1"}));
}

TEST(GetVersionTextTest, LabelReadsVersionKindAndPlatform) {
  EXPECT_EQ(GetVersionText::VersionText("1.2.0"), "V1.2.0_K19_P1");
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Version");
  auto* text = go->AddComponent<engine::Text>();
  // Added after the text it fills in. No frame runs before the check, so the label has to be
  // written while the component is being created.
  go->AddComponent<GetVersionText>();
  // Built from the constant, so a new app version does not break the test, while the suffix stays
  // pinned.
  EXPECT_EQ(text->GetText(), std::string("V") + GameConst::AppVersion + "_K19_P1");
}

}  // namespace
}  // namespace test
