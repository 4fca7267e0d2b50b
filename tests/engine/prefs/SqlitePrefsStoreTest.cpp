/*
 * Checks the SQLite-backed preferences store against real files in a scratch directory. Tests of
 * values, deletion and durability open `SqlitePrefsStore` directly and, where disk contents
 * matter, open it again after the first handle or its whole process is gone. The recovery tests go
 * through `OpenPrefsStore`, which chooses between the file store, a fresh file beside a renamed
 * one, and a store in memory; they judge it by the concrete type returned, the directory listing
 * and the captured log. The last test needs no file and covers how the default path follows the
 * environment.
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
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

namespace {
namespace fs = std::filesystem;
using engine::OpenPrefsStore;
using engine::PrefsStore;
using engine::SqlitePrefsStore;

// Folds the found flag and the out-parameter into one value, so a stored 0 (an optional holding 0)
// cannot be mistaken for a missing key or another type (nullopt). The float and string helpers do
// the same.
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
  // Uses EXPECT_ because ASSERT_ macros compile only in functions returning void; a failed open is
  // recorded with its error text and null is returned.
  std::unique_ptr<SqlitePrefsStore> OpenOrFail() {
    std::string error;
    auto store = SqlitePrefsStore::Open(path, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  // Bare names, sorted because directory iteration has no specified order. Join a name with `dir`
  // before opening it.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.Path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next line runs.
  void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

  // Must stay above `path`, whose initialiser uses it: members are initialised in declaration
  // order.
  test::ScratchDir dir;
  fs::path path = dir / "prefs.sqlite";
};

TEST_F(SqlitePrefsStoreTest, ValuesRoundTripWithTheirTypes) {
  auto store = OpenOrFail();
  // The explicit length is needed because a plain conversion would stop at the embedded NUL, after
  // 35 characters. 41 takes the 40 written characters plus the literal's terminator, so the value
  // has a NUL both inside and at its end.
  const std::string awkward = std::string("it's \"quoted\"; DROP TABLE prefs; --\0tail", 41);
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
  EXPECT_TRUE(store->Has("Empty"));

  // Another type under the same key reads as missing; overwriting changes the type.
  EXPECT_EQ(FloatAt(*store, "Gold"), std::nullopt);
  EXPECT_EQ(StringAt(*store, "Gold"), std::nullopt);
  EXPECT_EQ(IntAt(*store, "Volume"), std::nullopt);
  // Text that looks like a number must stay text. A conversion to integer, as SQLite's column
  // affinity can make, would let `IntAt` return 12.
  store->SetString("Gold", "12");
  EXPECT_EQ(IntAt(*store, "Gold"), std::nullopt);
  EXPECT_EQ(StringAt(*store, "Gold"), "12");

  // NaN differs from itself, so EXPECT_EQ could not confirm it. SQLite also turns a NaN bound as a
  // double into NULL, which makes this value easy to lose.
  store->SetFloat("NaN", std::nanf(""));
  ASSERT_TRUE(FloatAt(*store, "NaN"));
  EXPECT_TRUE(std::isnan(*FloatAt(*store, "NaN")));
}

TEST_F(SqlitePrefsStoreTest, DeleteAndDeleteAll) {
  auto store = OpenOrFail();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->Delete("a");
  // Deleting an unknown key must be harmless.
  store->Delete("never-set");
  EXPECT_FALSE(store->Has("a"));
  EXPECT_TRUE(store->Has("b"));
  store->DeleteAll();
  EXPECT_FALSE(store->Has("b"));
  // Closes the first handle, so the next line reads what the file holds and not this object's
  // state.
  store.reset();
  EXPECT_FALSE(OpenOrFail()->Has("b"));
}

TEST_F(SqlitePrefsStoreTest, ValuesSurviveReopen) {
  {
    auto store = OpenOrFail();
    store->SetInt("Level", 3);
    store->SetInt("Level", 4);
    // Too large for 32 bits, hence kept as text.
    store->SetString("Gold", "9000000000");
    store->Save();
  }
  auto store = OpenOrFail();
  EXPECT_EQ(IntAt(*store, "Level"), 4);
  EXPECT_EQ(StringAt(*store, "Gold"), "9000000000");
}

TEST_F(SqlitePrefsStoreTest, KilledProcessKeepsEverySet) {
  // The child opens its own store after the fork, since an SQLite connection must not be carried
  // across one. It leaves through `_exit`, which skips the destructors and exit handlers copied
  // from the parent. Codes 3 (open failed) and 4 (signal did not kill) both fail the WIFSIGNALED
  // check.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = SqlitePrefsStore::Open(path, error);
    if (!store) _exit(3);
    store->SetInt("EX", 77);
    store->SetString("UserName", "kept");
    raise(SIGKILL);  // no Save, no destructor, no clean close
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  // Only the process's memory died with it, so both values can be back only if they had been
  // written out before the signal.
  auto store = OpenOrFail();
  EXPECT_EQ(IntAt(*store, "EX"), 77);
  EXPECT_EQ(StringAt(*store, "UserName"), "kept");
}

TEST_F(SqlitePrefsStoreTest, CorruptFileIsMovedAsideAndAFreshStoreServes) {
  const std::string garbage = "this is not a database, but it is somebody's file\n";
  WriteFile(path, garbage);
  test::LogCapture log;

  std::unique_ptr<PrefsStore> store = OpenPrefsStore(path);
  ASSERT_TRUE(dynamic_cast<SqlitePrefsStore*>(store.get()));
  store->SetInt("Gold", 5);

  // Listed while the store is open, because SQLite normally deletes the -wal and -shm files when
  // the last connection closes.
  auto files = Files();
  ASSERT_EQ(files.size(), 4u) << ::testing::PrintToString(
      files);  // the old file, the fresh one and its journal
  fs::path aside;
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
  // Clears the fresh store's files so that no old journal sits beside the new garbage. Removing a
  // file that is already gone is not an error.
  for (auto& f : {path, fs::path(path.string() + "-wal"), fs::path(path.string() + "-shm")}) fs::remove(f);
  WriteFile(path, "second garbage file, long enough to be a header....................................");
  store = OpenPrefsStore(path);
  int asides = 0;
  for (auto& f : Files())
    asides += f.string().starts_with("prefs.sqlite.corrupt-") && !f.string().ends_with("-wal");
  EXPECT_EQ(asides, 2);
  // Reads the first file by its remembered name: a rename onto that name would have replaced its
  // contents.
  std::ifstream again(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), garbage);
}

TEST_F(SqlitePrefsStoreTest, DatabaseOfAnotherLayoutIsMovedAside) {
  // A valid SQLite database whose `prefs` table has other columns, so only its layout can give it
  // away. It is closed before the store opens it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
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
  // The one entry is the folder itself: nothing was renamed and no journal was left.
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(log.Matching("memory only", engine::LogSeverity::Error).size(), 1u);
}

TEST(DefaultPrefsPath, FollowsTheDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because `setenv` may invalidate the pointer from `getenv`. Afterwards `old` only tells
  // a variable that was unset from one that was empty.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/somewhere", 1);
  EXPECT_EQ(engine::DefaultPrefsPath(), fs::path("/tmp/somewhere/skiffs/prefs.sqlite"));
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  // A relative value is ignored in favour of the home directory's default. Only a fragment is
  // matched, as the home directory varies by machine.
  EXPECT_EQ(engine::DefaultPrefsPath().filename(), "prefs.sqlite");
  EXPECT_NE(engine::DefaultPrefsPath().string().find("/.local/share/skiffs/"), std::string::npos);
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
