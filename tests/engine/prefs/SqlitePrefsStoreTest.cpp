/*
 * Runs a preference store kept in SQLite against real files: typed round trips, batches, a killed
 * process, and opening a file that is corrupt, foreign, read-only or locked. The fixture gives
 * each test a scratch folder holding the database path. Tests either call SqlitePrefsStore::Open,
 * which yields null and an error text on failure, or OpenPrefsStore, which answers a bad file by
 * moving it aside or by serving from memory. What reached the disk is judged through a second
 * open, once the first store is gone. A log capture has to exist before the call whose messages it
 * counts.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <fstream>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

namespace {
namespace fs = std::filesystem;
using engine::OpenPrefsStore;
using engine::PrefsStore;
using engine::SqlitePrefsStore;

// Folds the bool and the out-parameter into one optional, so a missing key or one of another type
// compares as nullopt and can't pass for a stored 0.
std::optional<int32_t> IntAt(const PrefsStore& s, std::string_view key) {
  int32_t v = 0;
  return s.GetInt(key, v) ? std::optional(v) : std::nullopt;
}
std::optional<float> FloatAt(const PrefsStore& s, std::string_view key) {
  float v = 0;
  return s.GetFloat(key, v) ? std::optional(v) : std::nullopt;
}
std::optional<std::string> StringAt(const PrefsStore& s, std::string_view key) {
  std::string v;
  return s.GetString(key, v) ? std::optional(v) : std::nullopt;
}

class SqlitePrefsStoreTest : public ::testing::Test {
 protected:
  // Uses EXPECT because ASSERT can't return from a function with a result; the reason for a failed
  // open is printed and the null pointer is returned.
  std::unique_ptr<SqlitePrefsStore> OpenOrFail() {
    std::string error;
    auto store = SqlitePrefsStore::Open(path, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  // Sorted because directory_iterator gives entries in no fixed order.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.Path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call opens it.
  void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  // Runs `writes` on the store in a child process that then dies by SIGKILL: no Save, no
  // destructor, no clean close.
  template <class Writes>
  void WriteThenKill(Writes writes) {
    // The store is opened inside the child, since an SQLite connection must not be carried across
    // a fork. The child leaves by _exit or a signal, so it never runs the rest of the test suite.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      auto store = SqlitePrefsStore::Open(path, error);
      if (!store) _exit(3);
      writes(*store);
      raise(SIGKILL);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by SIGKILL passes. A normal exit fails with its code in the status: 3 for a
    // failed open, 4 if raise returned, or a code that `writes` chose itself.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  }

  test::ScratchDir dir;
  // Built from `dir`, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path path = dir / "prefs.sqlite";
};

TEST_F(SqlitePrefsStoreTest, ValuesRoundTripWithTheirTypes) {
  auto store = OpenOrFail();
  // The explicit length keeps the NUL in the middle, where a plain C string would end. The text
  // has 40 characters, so 41 also takes in the literal's closing NUL. Quotes and SQL in it must
  // come back as plain data.
  const std::string awkward = std::string("it's \"quoted\"; DROP TABLE prefs; --\0tail", 41);
  // The lowest int32, written as a subtraction because 2147483648 doesn't fit an int before the
  // minus is applied.
  store->SetInt("Gold", -2147483647 - 1);
  store->SetFloat("Volume", 0.1f);
  store->SetString("UserName", "玩家");
  store->SetString("Odd", awkward);
  store->SetString("Empty", "");

  EXPECT_EQ(IntAt(*store, "Gold"), -2147483647 - 1);
  EXPECT_EQ(FloatAt(*store, "Volume"), 0.1f);  // exact, not merely close
  EXPECT_EQ(StringAt(*store, "UserName"), "玩家");
  EXPECT_EQ(StringAt(*store, "Odd"), awkward);
  EXPECT_EQ(StringAt(*store, "Empty"), "");
  // An empty string is a stored value, not a missing key.
  EXPECT_TRUE(store->Has("Empty"));

  // Another type under the same key reads as missing; overwriting changes the type.
  EXPECT_EQ(FloatAt(*store, "Gold"), std::nullopt);
  EXPECT_EQ(StringAt(*store, "Gold"), std::nullopt);
  EXPECT_EQ(IntAt(*store, "Volume"), std::nullopt);
  store->SetString("Gold", "12");
  EXPECT_EQ(IntAt(*store, "Gold"), std::nullopt);
  EXPECT_EQ(StringAt(*store, "Gold"), "12");

  // SQLite turns a NaN bound as a double into NULL, so NaN needs its own check. NaN also differs
  // from itself, which is why isnan is used below instead of EXPECT_EQ.
  store->SetFloat("NaN", std::nanf(""));
  ASSERT_TRUE(FloatAt(*store, "NaN"));
  EXPECT_TRUE(std::isnan(*FloatAt(*store, "NaN")));
}

TEST_F(SqlitePrefsStoreTest, DeleteAndDeleteAll) {
  auto store = OpenOrFail();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->Delete("a");
  // Deleting an absent key must be harmless and leave "b" alone.
  store->Delete("never-set");
  EXPECT_FALSE(store->Has("a"));
  EXPECT_TRUE(store->Has("b"));
  store->DeleteAll();
  EXPECT_FALSE(store->Has("b"));
  // Closes the first store, so the check below reads the file and not its state.
  store.reset();
  EXPECT_FALSE(OpenOrFail()->Has("b"));
}

TEST_F(SqlitePrefsStoreTest, ValuesSurviveReopen) {
  {
    auto store = OpenOrFail();
    store->SetInt("Level", 3);
    store->SetInt("Level", 4);
    // Beyond the int32 limit of 2147483647, and made of digits only: it must return as text, not
    // be turned into a number.
    store->SetString("Gold", "9000000000");
    store->Save();
  }
  auto store = OpenOrFail();
  EXPECT_EQ(IntAt(*store, "Level"), 4);
  EXPECT_EQ(StringAt(*store, "Gold"), "9000000000");
}

TEST_F(SqlitePrefsStoreTest, KilledProcessKeepsEverySet) {
  // Neither Save nor a batch is used, so each Set must have been handed to the system by the time
  // it returns. The kill ends a process, not the machine, so this tells nothing about power loss.
  WriteThenKill([](SqlitePrefsStore& store) {
    store.SetInt("EX", 77);
    store.SetString("UserName", "kept");
  });

  auto store = OpenOrFail();
  EXPECT_EQ(IntAt(*store, "EX"), 77);
  EXPECT_EQ(StringAt(*store, "UserName"), "kept");
}

TEST_F(SqlitePrefsStoreTest, CorruptFileIsMovedAsideAndAFreshStoreServes) {
  const std::string garbage = "this is not a database, but it is somebody's file\n";
  WriteFile(path, garbage);
  test::LogCapture log;

  std::unique_ptr<PrefsStore> store = OpenPrefsStore(path);
  // The cast tells a fresh database apart from the fallback to memory, which would also accept the
  // SetInt below.
  ASSERT_TRUE(dynamic_cast<SqlitePrefsStore*>(store.get()));
  store->SetInt("Gold", 5);

  auto files = Files();
  // The journal counts as two files, -wal and -shm, present while the store is open: 1 old + 1
  // fresh + 2 = 4.
  ASSERT_EQ(files.size(), 4u) << ::testing::PrintToString(
      files);  // the old file, the fresh one and its journal
  fs::path aside;
  // The suffix after "corrupt-" isn't known here, so the file is found by prefix. A -wal file
  // moved along with it would share that prefix and is skipped.
  for (auto& f : files)
    if (f.string().starts_with("prefs.sqlite.corrupt-") && !f.string().ends_with("-wal"))
      aside = dir / f.string();
  ASSERT_FALSE(aside.empty());
  std::ifstream in(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

  auto lines = log.Matching("moved them to", engine::LogSeverity::Error);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(path.string()), std::string::npos);
  EXPECT_NE(lines[0].find(aside.string()), std::string::npos);

  // A second corrupt file within the same second gets its own name, the first stays intact.
  store.reset();
  // Clears the fresh database with its journal, so the next garbage isn't paired with a leftover
  // -wal. fs::remove just returns false for a file that is already gone.
  for (auto& f : {path, fs::path(path.string() + "-wal"), fs::path(path.string() + "-shm")}) fs::remove(f);
  WriteFile(path, "second garbage file, long enough to be a header....................................");
  store = OpenPrefsStore(path);
  int asides = 0;
  for (auto& f : Files())
    asides += f.string().starts_with("prefs.sqlite.corrupt-") && !f.string().ends_with("-wal");
  EXPECT_EQ(asides, 2);
  std::ifstream again(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), garbage);
}

TEST_F(SqlitePrefsStoreTest, DatabaseOfAnotherLayoutIsMovedAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // A valid SQLite file whose table has the right name but other columns than key, type and value.
  // SQLite opens it without complaint, so only a check of the layout can reject it.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  test::LogCapture log;

  std::unique_ptr<PrefsStore> store = OpenPrefsStore(path);
  ASSERT_TRUE(dynamic_cast<SqlitePrefsStore*>(store.get()));
  store->SetInt("k", 1);
  EXPECT_EQ(log.Matching("moved them to").size(), 1u);
  EXPECT_EQ(Files().size(), 4u) << ::testing::PrintToString(
      Files());  // fresh store + wal + shm, and the old file
}

TEST_F(SqlitePrefsStoreTest, UnreachableStoreFallsBackToMemoryWithoutTouchingFiles) {
  test::LogCapture log;
  // A folder where the file should be: it cannot be opened, and it is not ours to move.
  fs::create_directory(path);
  std::unique_ptr<PrefsStore> store = OpenPrefsStore(path);
  EXPECT_TRUE(dynamic_cast<engine::MemoryPrefsStore*>(store.get()));
  EXPECT_TRUE(fs::is_directory(path));
  // The folder is still the single entry: nothing was moved aside and no journal was left behind.
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(log.Matching("memory only", engine::LogSeverity::Error).size(), 1u);
}

TEST_F(SqlitePrefsStoreTest, ABatchReachesTheFileWholeOrNotAtAll) {
  {
    auto store = OpenOrFail();
    // Written outside the batch, so "100" is what the rollback must bring back; "EX" didn't exist
    // before and must vanish again.
    store->SetString("Gold", "100");
    ASSERT_TRUE(store->BeginBatch());
    store->SetString("Gold", "150");
    store->SetInt("EX", 9);
    store->RollbackBatch();
    EXPECT_EQ(StringAt(*store, "Gold"), "100");
    EXPECT_FALSE(store->Has("EX"));
    // A copy keeps the type and the exact value.
    store->SetInt("Odd", -7);
    EXPECT_TRUE(store->Copy("Odd", "Odd.kept"));
    EXPECT_FALSE(store->Copy("Missing", "Missing.kept"));
    EXPECT_EQ(IntAt(*store, "Odd.kept"), -7);
    EXPECT_FALSE(store->Has("Missing.kept"));
  }
  WriteThenKill([](SqlitePrefsStore& store) {
    store.BeginBatch();
    store.SetString("Gold", "200");
    store.SetInt("EX", 30);
    // A failed commit exits normally, which WriteThenKill reports as a failure because it expects
    // a signal.
    if (!store.CommitBatch()) _exit(5);
    store.BeginBatch();  // killed inside this one
    store.SetString("Gold", "260");
    store.SetInt("EX", 1);
  });
  auto store = OpenOrFail();
  // Gold goes from 100 to 200 by the commit, and 260 dies with the open batch. EX likewise stays
  // at 30, not 1.
  EXPECT_EQ(StringAt(*store, "Gold"), "200");
  EXPECT_EQ(IntAt(*store, "EX"), 30);
}

TEST(MemoryPrefsStore, ABatchRollsBackWhole) {
  engine::MemoryPrefsStore store;
  store.SetInt("a", 1);
  store.BeginBatch();
  store.SetInt("a", 2);
  store.SetString("b", "x");
  store.RollbackBatch();
  EXPECT_EQ(IntAt(store, "a"), 1);
  EXPECT_FALSE(store.Has("b"));
  // A new batch after a rollback must start clean, and its commit must keep the 3.
  store.BeginBatch();
  store.SetInt("a", 3);
  store.CommitBatch();
  EXPECT_EQ(IntAt(store, "a"), 3);
}

// Fills a store at `path` with some progress and folds its journal into the file.
void StoreProgress(const fs::path& path) {
  std::string error;
  auto store = SqlitePrefsStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  store->SetString("Gold", "4321");
  store->SetInt("EXLevel", 7);
  store->Save();
}

TEST_F(SqlitePrefsStoreTest, AReadOnlyStoreIsReadAndSaysNothingWillBeKept) {
  StoreProgress(path);
  // Root writes through any permission: the check runs as an ordinary user.
  pid_t child = fork();
  // A child is used because giving up root can't be undone, and the test process still needs its
  // rights afterwards.
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) {
      // The folder and its files go to the unprivileged user first, as only an owner or root may
      // change their permissions below.
      if (chown(dir.Path().c_str(), 65534, 65534) != 0) _exit(11);
      for (auto& e : fs::directory_iterator(dir.Path()))
        if (chown(e.path().c_str(), 65534, 65534) != 0) _exit(12);
      // The group is changed before the user: once the user is no longer root, setgid would be
      // refused.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder, no journal can be created beside the database and
    // the file can't be renamed.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    engine::Log::SetStderrEnabled(false);
    std::unique_ptr<PrefsStore> store = OpenPrefsStore(path);
    // Each check owns one bit, so the exit status names every failure at once: 5 means a wrong
    // Gold (1) and no "read-only" in the reason (4).
    int wrong = 0;
    if (StringAt(*store, "Gold") != "4321") wrong |= 1;
    if (IntAt(*store, "EXLevel") != 7) wrong |= 2;
    if (store->NotKeptReason().find("read-only") == std::string::npos) wrong |= 4;
    store->SetString("Gold", "1");  // in memory only
    if (StringAt(*store, "Gold") != "1") wrong |= 8;
    store.reset();
    std::string error;
    // Unlike OpenPrefsStore, Open has no fallback and must return null here.
    auto again = SqlitePrefsStore::Open(path, error);  // still read-only: read it directly
    if (again) wrong |= 16;
    fs::permissions(dir.Path(), fs::perms::owner_all);
    _exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
  // Write access is restored before the last open, which needs it for its journal. Gold must still
  // be "4321" there, as the "1" was set in memory only.
  fs::permissions(dir.Path(), fs::perms::owner_all);
  fs::permissions(path, fs::perms::owner_all);
  EXPECT_EQ(StringAt(*OpenOrFail(), "Gold"), "4321");
}

TEST_F(SqlitePrefsStoreTest, AStoreLockedByAnotherWriterIsReadAsLastSaved) {
  StoreProgress(path);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Exclusive locking mode keeps the lock after COMMIT, so other connections stay shut out though
  // no transaction is open. The 8 is committed only to the holder's journal while the main file
  // still says 7.
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('EXLevel', 0, 8); COMMIT",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(holder);
  test::LogCapture log;
  std::unique_ptr<PrefsStore> store = OpenPrefsStore(path);
  ASSERT_TRUE(dynamic_cast<engine::MemoryPrefsStore*>(store.get()));
  EXPECT_EQ(StringAt(*store, "Gold"), "4321");
  EXPECT_EQ(IntAt(*store, "EXLevel"), 7);  // the holder's change is not in the file yet
  EXPECT_FALSE(store->NotKeptReason().empty());
  EXPECT_EQ(log.Matching("cannot be written", engine::LogSeverity::Error).size(), 1u);
  sqlite3_close(holder);
}

TEST_F(SqlitePrefsStoreTest, AWriterHoldingTheLockSendsTheStoreIntoMemoryWithItsValues) {
  StoreProgress(path);
  // Opened before the holder takes its lock, so the trouble shows up at a write and not at opening
  // as in the test above.
  auto store = OpenOrFail();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  test::LogCapture log;
  store->SetString("Gold", "5000");  // waits for the lock, then carries on in memory
  store->SetInt("EX", 3);
  EXPECT_EQ(StringAt(*store, "Gold"), "5000");
  // Never set through this store, so its 7 shows that the values from the file were carried into
  // memory at the switch.
  EXPECT_EQ(IntAt(*store, "EXLevel"), 7);
  EXPECT_EQ(IntAt(*store, "EX"), 3);
  EXPECT_FALSE(store->NotKeptReason().empty());
  EXPECT_EQ(log.Matching("database is locked", engine::LogSeverity::Error).size(), 1u);  // one wait only
  // Frees the lock so the reopen below can succeed. It must find "4321": the "5000" isn't written
  // back later, not even on closing.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  store.reset();
  EXPECT_EQ(StringAt(*OpenOrFail(), "Gold"), "4321");
}

TEST(DefaultPrefsPath, FollowsTheDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer from getenv; after that, `old` only tells
  // whether the variable was set.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/somewhere", 1);
  EXPECT_EQ(engine::DefaultPrefsPath(), fs::path("/tmp/somewhere/skiffs/prefs.sqlite"));
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(engine::DefaultPrefsPath().filename(), "prefs.sqlite");
  EXPECT_NE(engine::DefaultPrefsPath().string().find("/.local/share/skiffs/"), std::string::npos);
  // An unset variable is removed again instead of being left empty, so later tests see the
  // environment as it was.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
