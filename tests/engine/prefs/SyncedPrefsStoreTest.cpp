#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/SqlitePrefsStore.h"
#include "engine/prefs/SyncedPrefsStore.h"
#include "tests/support/ScratchDir.h"

namespace engine {
namespace {

// A store file in a scratch folder, and the file as another reader sees it now.
struct ScratchStore {
  std::unique_ptr<SqlitePrefsStore> Reopen() const {
    std::string e;
    auto copy = SqlitePrefsStore::Open(path, e);
    EXPECT_TRUE(copy) << e;
    return copy;
  }
  test::ScratchDir dir;
  std::filesystem::path path = dir / "prefs.sqlite";
};

// Each change reaches the file before its sync runs, so what a sync copies is complete;
// reads sync nothing.
TEST(SyncedPrefsStore, EveryChangeIsOnDiskWhenItsSyncRuns) {
  const ScratchStore scratch;
  int syncs = 0;
  std::string error;
  auto store = SyncAfterEachChange(SqlitePrefsStore::Open(scratch.path, error), [&] {
    ++syncs;
    auto copy = scratch.Reopen();
    if (!copy) return;
    int32_t gold = -1;
    if (syncs == 1) {
      EXPECT_TRUE(copy->GetInt("gold", gold) && gold == 120);
    } else if (syncs == 2) {
      EXPECT_FALSE(copy->Has("gold"));
    }
  });
  ASSERT_TRUE(store) << error;
  store->SetInt("gold", 120);
  int32_t gold = 0;
  EXPECT_TRUE(store->GetInt("gold", gold));
  EXPECT_EQ(gold, 120);
  EXPECT_EQ(syncs, 1);
  store->Delete("gold");
  EXPECT_EQ(syncs, 2);
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "Player");
  store->DeleteAll();
  store->Save();
  EXPECT_EQ(syncs, 6);
  store.reset();
}

// A batch reaches the file whole: it is synced once, when the outermost batch ends, and what
// that sync finds is the whole batch.
TEST(SyncedPrefsStore, ABatchIsSyncedOnceWhenItEnds) {
  const ScratchStore scratch;
  int syncs = 0;
  std::string error;
  auto store = SyncAfterEachChange(SqlitePrefsStore::Open(scratch.path, error), [&] {
    ++syncs;
    auto copy = scratch.Reopen();
    if (!copy) return;
    int32_t gold = -1, ex = -1;
    EXPECT_TRUE(copy->GetInt("gold", gold) && copy->GetInt("ex", ex) && gold == 200 && ex == 30);
  });
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->BeginBatch());
  store->SetInt("gold", 200);
  store->SetInt("ex", 30);
  EXPECT_EQ(syncs, 0);
  EXPECT_TRUE(store->CommitBatch());
  EXPECT_EQ(syncs, 1);
  ASSERT_TRUE(store->BeginBatch());
  store->SetInt("gold", 999);
  store->RollbackBatch();
  EXPECT_EQ(syncs, 2);
  store.reset();
}

}  // namespace
}  // namespace engine
