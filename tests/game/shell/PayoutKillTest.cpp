// A round's payout under a kill: the real game on an SQLite store plays a match to its
// end, the results and the hall's payout, with the process "killed" after each durable
// write from the match's end on; the store is then reopened by a fresh start, which must
// pay what was left of the round exactly once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/MainScene.h"
#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/input/PointerInput.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/config/MapConfig.h"
#include "game/config/RoundPayout.h"
#include "game/config/UserConfig.h"
#include "game/core/EventDispatch.h"
#include "game/screens/UISettle.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"
#include "tests/support/GameTestDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TapPrefsStore.h"

namespace test {
namespace {

using Status = SBGameStatus::GameStatus;

struct Progress {
  int64_t gold;
  int ex, exLevel, level, record;
  bool pending;
  bool operator==(const Progress&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Progress& p) {
  return os << "gold " << p.gold << ", ex " << p.ex << ", level " << p.exLevel << ", difficulty " << p.level
            << ", record " << p.record << (p.pending ? ", payout pending" : "");
}

class PayoutKillTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Audio::SetBackend(nullptr);  // it counts into this fixture
    engine::Haptics::Use(nullptr);
  }

  std::unique_ptr<engine::PrefsStore> Open() {
    std::string error;
    auto store = engine::SqlitePrefsStore::Open(file, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  void Seed() {
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    engine::Prefs::Use(Open());
    engine::Prefs::SetString("Gold", "100");
    engine::Prefs::SetInt("EX", 40);
    engine::Prefs::SetInt("Level", 2);
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  }
  Progress Read() {
    engine::Prefs::Use(Open());
    UserConfig user;
    MapConfig maps;
    maps.MapStructs.resize(1);
    maps.RenumberKeys();
    Progress p{user.Gold(),
               user.EX(),
               user.EXLevel(),
               user.Level(),
               maps.MapStructs[0].BestRecord(),
               RoundPayout::Pending().has_value()};
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    return p;
  }

  // Starts the game on the stored file; with `kill` >= 0, plays a round and is killed after
  // that many durable writes from the match's end on. False when it ran to the end unkilled.
  bool Run(int kill) {
    UseGameTestDevice(plays, 5);
    auto tap = std::make_unique<TapPrefsStore>(Open());
    TapPrefsStore* store = tap.get();
    engine::Prefs::Use(std::move(tap));
    {
      engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
      content::RegisterAll();
      std::string error;
      GameMain* game = content::BuildMainScene(error);
      EXPECT_NE(game, nullptr) << error;
      auto frames = [&](int n) {
        for (int i = 0; i < n && !store->Killed(); ++i) app.Frame();
      };
      frames(3);
      if (game && kill >= 0) {
        game->SwitchToGameStatus(Status::Play);
        frames(25);
        store->Arm(kill);
        game->SwitchToGameStatus(Status::OverLoading);
        UISettle* settle = nullptr;
        for (int i = 0; i < 200 && !settle && !store->Killed(); ++i) {
          app.Frame();
          settle = dynamic_cast<UISettle*>(game->UIMgr->GetUIByPath(GameMain::UISettlePath));
        }
        frames(2);
        if (settle && !store->Killed()) settle->OnButtonClickCallBack(UISettle::kContinue, nullptr);
      }
      frames(150);  // the hall's payout and its counter
    }
    EventDispatchSync::EventDispatch::Clear();
    engine::PointerInput::Clear();
    const bool killed = store->Killed();
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());  // the "dead" store closes unsaved
    return killed;
  }

  std::map<std::string, int> plays;
  ScratchDir dir;
  std::filesystem::path file = dir / "prefs.sqlite";
};

TEST_F(PayoutKillTest, EveryKillDuringThePayoutIsPaidExactlyOnceAtTheNextStart) {
  LogCapture log;
  Seed();
  const Progress start = Read();
  ASSERT_FALSE(Run(1 << 20));
  const Progress paid = Read();
  ASSERT_FALSE(paid.pending);
  ASSERT_GT(paid.gold, start.gold);
  ASSERT_NE(paid.ex + paid.exLevel * 1000, start.ex + start.exLevel * 1000);

  int kills = 0;
  for (int k = 0;; ++k) {
    SCOPED_TRACE("killed after " + std::to_string(k) + " writes from the match's end");
    Seed();
    const bool killed = Run(k);
    if (!killed) break;
    ++kills;
    const Progress left = Read();
    // Killed before the round's rewards were stored, the round never ended as far as the
    // store knows; after that, the next start pays the rest and the result is the same.
    const Progress expected = k == 0 ? start : paid;
    Run(-1);
    EXPECT_EQ(Read(), expected) << "left behind: " << left;
    Run(-1);  // a second start pays nothing more
    EXPECT_EQ(Read(), expected);
    if (!left.pending && k > 0) break;  // killed after the last step: nothing left to test
  }
  EXPECT_GE(kills, 4);  // the record, the level, the experience and the gold
}

}  // namespace
}  // namespace test
