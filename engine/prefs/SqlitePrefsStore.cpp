/*
 * Opens an SQLite file as the preferences store and picks a fallback when that fails. Opening
 * sorts failures by cause: a corrupt file is moved aside and replaced, while one that is merely
 * out of reach is copied into memory. An open store answers through statements prepared once,
 * which are reset after use. If a write fails on another process's lock, the values move into
 * `held_`, and from then on calls are served from there and the file is left alone.
 */
#include "engine/prefs/SqlitePrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/log/Log.h"
#include "engine/platform/UserData.h"
#include "engine/prefs/MemoryPrefsStore.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// These numbers are written to the type column, so changing one would make values in existing
// files read as missing or as another type.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// `value` has no declared type, so SQLite keeps what was bound: an integer, a real, a text or a
// NULL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Indexed by SqlitePrefsStore::Statement, so the order here must match that enum. In the last one,
// ?1 is the source key and ?2 the target.
constexpr const char* kStatementText[] = {
    "SELECT value FROM prefs WHERE key = ?1 AND type = ?2",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "INSERT OR REPLACE INTO prefs(key, type, value) SELECT ?2, type, value FROM prefs WHERE key = ?1",
};

// The low byte of an extended result code is the primary code: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT. Without the mask, extended codes would slip past the
// comparison.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}
bool IsLock(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Resets a statement when the caller is done with its row, whatever path it leaves by.
struct ResetOnExit {
  // A stepped statement that is not reset can keep its read transaction open, and bindings survive
  // a reset, so both are cleared. Column pointers die with the reset, so callers must copy the
  // data before leaving the scope.
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// The length is passed because a string_view need not end in a NUL, and SQLITE_TRANSIENT makes
// SQLite take its own copy of the bytes.
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const fs::path& from, const fs::path& to, int& err) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  // These two errors mean the flag is not supported by the file system or the kernel; any other
  // error is a real failure to rename.
  if (err != EINVAL && err != ENOSYS) return false;
  // The file system cannot refuse to replace by itself: check, then rename.
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  if (fs::exists(fs::symlink_status(to, ec))) {
    err = EEXIST;
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  err = errno;
  return false;
}

// Moves `path` (with its journal files) to the first free "<path>.corrupt-<time>[-n]".
bool MoveAside(const fs::path& path, fs::path& aside, std::string& error) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path.string() + ".corrupt-" + stamp;
  // The first try has no number and the second ends in "-2", up to "-999". Several moves within
  // one second therefore get different names.
  for (int n = 1; n < 1000; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    int err = 0;
    if (RenameNoReplace(path, aside, err)) {
      // A journal left beside a fresh file would be replayed into it: it travels along.
      for (const char* suffix : {"-wal", "-shm"}) {
        fs::path journal = path.string() + suffix;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(journal, ec))) {
          int ignored = 0;
          // A journal that cannot travel along is removed, since leaving it is worse than losing
          // it.
          if (!RenameNoReplace(journal, aside.string() + suffix, ignored)) fs::remove(journal, ec);
        }
      }
      return true;
    }
    // Just a taken name is worth another try; a missing permission, say, would fail the same way
    // for each name.
    if (err != EEXIST) {
      error = std::strerror(err);
      return false;
    }
  }
  error = "no free name to move it to";
  return false;
}

std::unique_ptr<PrefsStore> Memory() { return std::make_unique<MemoryPrefsStore>(); }

// `path` as an SQLite file name with query parameters.
std::string FileUri(const fs::path& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // Characters that would end or alter the path part of a URI are percent-encoded: a space is
  // 0x20, so c >> 4 is 2 and c & 15 is 0, giving "%20". The bytes must be unsigned, or those from
  // 0x80 up could give a negative index into kHex.
  for (unsigned char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + query;
}

// Every row of the open store `db` into `out`.
bool ReadRows(sqlite3* db, MemoryPrefsStore& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  // Finalizes on each way out; a failed prepare leaves null, which sqlite3_finalize ignores.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(stmt, sqlite3_finalize);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    const std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kInt: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        // Kept as it is on disk; in memory it reads as missing, as the store itself would.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
          out.SetRaw(key, static_cast<int32_t>(v));
        break;
      }
      case kFloat:
        out.SetRaw(key, sqlite3_column_type(stmt, 2) == SQLITE_NULL
                            ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(sqlite3_column_double(stmt, 2)));
        break;
      case kString: {
        const auto* v = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        out.SetRaw(key, std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
        break;
      }
      // A row with an unknown type number is skipped; it does not fail the whole read.
      default:
        break;
    }
  }
  // The loop also ends on an error, when `out` may hold part of the rows. Callers must discard it
  // on false, as ReadAll and LockedOut do.
  if (rc == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db);
  return false;
}

// Every value of the store at `path`, read without writing anything. `query` is "mode=ro"
// (through the journal, waiting for locks) or "immutable=1" (the main file alone, past
// any lock: the newest changes may still sit in another process's journal).
std::unique_ptr<MemoryPrefsStore> ReadAll(const fs::path& path, const char* query, std::string& error) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(FileUri(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  // SQLite can hand back a handle even when the open fails, and that handle must be closed too.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(db, sqlite3_close);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  auto out = std::make_unique<MemoryPrefsStore>();
  return ReadRows(db, *out, error) ? std::move(out) : nullptr;
}

}  // namespace

fs::path DefaultPrefsPath() {
  fs::path dir = UserDataDir();
  return dir.empty() ? fs::path() : dir / "prefs.sqlite";
}

std::unique_ptr<PrefsStore> OpenPrefsStore(const fs::path& path) {
  constexpr const char* kMemoryOnly = "; continuing with preferences in memory only (nothing will be kept)";
  if (path.empty()) {
    Log::Error(std::string("stored preferences: no home folder to keep them in") + kMemoryOnly);
    return Memory();
  }
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);  // a failure shows up in Open

  std::string error;
  SqlitePrefsStore::Failure failure = SqlitePrefsStore::Failure::None;
  // On failure, `failure` decides what follows: Corrupt is the one case in which the file is
  // moved.
  if (auto store = SqlitePrefsStore::Open(path, error, &failure)) return store;
  const std::string where = "stored preferences at \"" + path.string() + "\"";
  if (failure != SqlitePrefsStore::Failure::Corrupt) {
    // Readable progress is played on, in memory, rather than started again from nothing.
    const bool locked = failure == SqlitePrefsStore::Failure::Locked;
    std::string readError;
    // A locked file skips "mode=ro", which could wait another two seconds for the same lock. The
    // immutable read is also the second try when the ordinary read fails.
    std::unique_ptr<MemoryPrefsStore> copy = locked ? nullptr : ReadAll(path, "mode=ro", readError);
    if (!copy) copy = ReadAll(path, "immutable=1", readError);
    if (!copy) {
      Log::Error(where + " cannot be opened (" + error + ")" + kMemoryOnly);
      return Memory();
    }
    const std::string why = where + " cannot be written (" + error + ")";
    Log::Error(why + "; read them" + (locked ? " as last saved in the file" : "") +
               ", and nothing changed in this run will be kept");
    copy->SetNotKeptReason(why);
    // Writes to this copy succeed and can be read back during the run, but they end with the
    // process.
    return copy;
  }
  fs::path aside;
  std::string moveError;
  if (!MoveAside(path, aside, moveError)) {
    Log::Error(where + " are unreadable (" + error + ") and could not be moved aside (" + moveError + ")" +
               kMemoryOnly);
    return Memory();
  }
  // One retry, now that the path is free. The kind of failure no longer matters, as each one ends
  // in an empty in-memory store.
  std::string freshError;
  if (auto store = SqlitePrefsStore::Open(path, freshError)) {
    Log::Error(where + " were unreadable (" + error + "); moved them to \"" + aside.string() +
               "\" and started fresh preferences");
    return store;
  }
  Log::Error(where + " were unreadable (" + error + ") and were moved to \"" + aside.string() +
             "\", but a fresh store could not be created (" + freshError + ")" + kMemoryOnly);
  return Memory();
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, fs::path path) : db_(db), path_(std::move(path)) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  // Statements go first, because sqlite3_close refuses to close a connection that still has
  // unfinalized ones. Entries are null when Prepare stopped early, and finalizing null does
  // nothing.
  for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
  sqlite3_close(db_);
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const fs::path& path, std::string& error,
                                                         Failure* failure) {
  Failure ignored;
  Failure& why = failure ? *failure : ignored;
  // Set before anything can fail, so an early return reports Unavailable unless a more exact cause
  // replaces it.
  why = Failure::Unavailable;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (IsCorruption(rc)) why = Failure::Corrupt;
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns the handle, so each later return closes it.
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, path));
  // SQLite may open a write-protected file read-only without reporting an error. Stopping here
  // lets OpenPrefsStore load the values into memory with a reason.
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
    return nullptr;
  }
  // Must come before Prepare, whose statements can already meet another process's lock; they then
  // wait up to two seconds.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 1);
  if (!store->Prepare(error, why)) return nullptr;
  why = Failure::None;
  return store;
}

// Runs in a fixed order: journal mode, sync level, integrity check, table, statements. The
// statements come last because they compile only against an existing table with the expected
// columns.
bool SqlitePrefsStore::Prepare(std::string& error, Failure& failure) {
  auto fail = [&](int rc, std::string message) {
    error = std::move(message);
    failure = IsCorruption(rc) ? Failure::Corrupt : IsLock(rc) ? Failure::Locked : Failure::Unavailable;
    return false;
  };
  // The first statement reads the header: a file that is not a database fails here.
  std::string mode;
  int rc = sqlite3_exec(
      db_, "PRAGMA journal_mode=WAL",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &mode, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
  if (mode != "wal")
    Log::Warning("stored preferences: the write-ahead journal is not available here (" + mode + ")");
  // With a WAL journal, FULL syncs the journal at each commit; a lower level could lose the latest
  // commits on a power cut.
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc, sqlite3_errmsg(db_));

  std::string check;
  rc = sqlite3_exec(
      db_, "PRAGMA quick_check",
      [](void* out, int, char** values, char**) {
        auto& s = *static_cast<std::string*>(out);
        // A sound file gives the single row "ok"; a damaged one can give a row per problem, of
        // which the first is kept for the log.
        if (s.empty() && values[0]) s = values[0];
        return 0;
      },
      &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);

  // An existing `prefs` table passes here whatever its columns are; a wrong layout shows up when
  // the statements are prepared.
  if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc, sqlite3_errmsg(db_));
  for (int i = 0; i < kStatementCount; ++i) {
    rc = sqlite3_prepare_v3(db_, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
    if (rc != SQLITE_OK) {
      // The table is there but is not ours (other columns): the file is not a preferences store.
      return fail(SQLITE_NOTADB, std::string("unexpected layout: ") + sqlite3_errmsg(db_));
    }
  }
  return true;
}

bool SqlitePrefsStore::Run(Statement s, std::string_view what, std::string_view key) const {
  sqlite3_stmt* stmt = statements_[s];
  // Covers both returns, so callers that bind and then call Run need no reset of their own.
  ResetOnExit reset{stmt};
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  Log::Error("stored preferences: could not " + std::string(what) + " \"" + std::string(key) + "\" in \"" +
             path_.string() + "\": " + sqlite3_errmsg(db_));
  return false;
}

// Leaves the statement on its row, so the caller must set up its ResetOnExit before calling; that
// also covers a miss or an error. A value of another type matches no row and is a plain miss,
// without a log entry.
bool SqlitePrefsStore::Select(std::string_view key, int type) const {
  sqlite3_stmt* stmt = statements_[kSelect];
  BindKey(stmt, key);
  sqlite3_bind_int(stmt, 2, type);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE)
    Log::Error("stored preferences: could not read \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
  return false;
}

bool SqlitePrefsStore::LockedOut() {
  if (held_) return true;
  // Reads the connection's latest error, so no other SQLite call may come between the failed write
  // and this one. Other failures, such as a full disk, leave the store on its file.
  if (!IsLock(sqlite3_extended_errcode(db_))) return false;
  auto held = std::make_unique<MemoryPrefsStore>();
  std::string error;
  // With a WAL journal, another process's write lock does not block reading, so the values can
  // usually still be fetched.
  if (!ReadRows(db_, *held, error)) return false;
  notKept_ = "stored preferences at \"" + path_.string() + "\" are locked by another process";
  Log::Error(notKept_ + "; carrying on with them in memory, and nothing changed from now on will be kept");
  // Assigned only after a complete read, so a partial copy is not served. Nothing clears it again:
  // the switch lasts for the life of the store.
  held_ = std::move(held);
  return true;
}

bool SqlitePrefsStore::GetInt(std::string_view key, int32_t& out) const {
  if (held_) return held_->GetInt(key, out);
  ResetOnExit reset{statements_[kSelect]};
  if (!Select(key, kInt)) return false;
  sqlite3_int64 v = sqlite3_column_int64(statements_[kSelect], 0);
  // The column holds 64 bits. A stored 2147483648 is one above the int32_t maximum and reads as
  // missing, not as a wrapped negative number.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool SqlitePrefsStore::GetFloat(std::string_view key, float& out) const {
  if (held_) return held_->GetFloat(key, out);
  ResetOnExit reset{statements_[kSelect]};
  if (!Select(key, kFloat)) return false;
  // SQLite keeps a NaN as NULL.
  sqlite3_stmt* stmt = statements_[kSelect];
  out = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                    : static_cast<float>(sqlite3_column_double(stmt, 0));
  return true;
}

bool SqlitePrefsStore::GetString(std::string_view key, std::string& out) const {
  if (held_) return held_->GetString(key, out);
  ResetOnExit reset{statements_[kSelect]};
  if (!Select(key, kString)) return false;
  sqlite3_stmt* stmt = statements_[kSelect];
  // The blob is fetched before its size, the order SQLite advises, so no conversion can come
  // between the two. An empty string comes back as null with size 0.
  const void* data = sqlite3_column_blob(stmt, 0);
  int size = sqlite3_column_bytes(stmt, 0);
  out.assign(static_cast<const char*>(data ? data : ""), static_cast<size_t>(size));
  return true;
}

// `bindValue` fills parameter 3; the key and type are bound here. The upsert replaces type and
// value together, so setting a float on a key that held an int makes GetInt miss from then on.
template <class Bind>
bool SqlitePrefsStore::Write(std::string_view key, int type, Bind&& bindValue) {
  sqlite3_stmt* stmt = statements_[kUpsert];
  BindKey(stmt, key);
  sqlite3_bind_int(stmt, 2, type);
  bindValue(stmt);
  return Run(kUpsert, "store", key);
}

void SqlitePrefsStore::SetInt(std::string_view key, int32_t value) {
  // A successful write returns here, and so does a failure other than a lock, which Run has
  // logged. After a lock, LockedOut has filled `held_` and control falls through, so the value
  // that met the lock is stored in memory and not lost. The other setters and deletes follow the
  // same pattern.
  if (!held_ && (Write(key, kInt, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); }) || !LockedOut()))
    return;
  held_->SetInt(key, value);
}

void SqlitePrefsStore::SetFloat(std::string_view key, float value) {
  if (!held_ &&
      (Write(key, kFloat, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); }) || !LockedOut()))
    return;
  held_->SetFloat(key, value);
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
  auto bind = [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  if (!held_ && (Write(key, kString, bind) || !LockedOut())) return;
  held_->SetString(key, value);
}

// Ignores the type, so it can be true for a key on which GetInt misses.
bool SqlitePrefsStore::Has(std::string_view key) const {
  if (held_) return held_->Has(key);
  sqlite3_stmt* stmt = statements_[kHas];
  ResetOnExit reset{stmt};
  BindKey(stmt, key);
  return sqlite3_step(stmt) == SQLITE_ROW;
}

void SqlitePrefsStore::Delete(std::string_view key) {
  if (!held_) {
    // Bound inside the branch, as Run is what clears the binding again.
    BindKey(statements_[kDelete], key);
    if (Run(kDelete, "delete", key) || !LockedOut()) return;
  }
  held_->Delete(key);
}

void SqlitePrefsStore::DeleteAll() {
  if (!held_ && (Run(kDeleteAll, "delete", "every key") || !LockedOut())) return;
  held_->DeleteAll();
}

bool SqlitePrefsStore::Copy(std::string_view from, std::string_view to) {
  if (!held_) {
    sqlite3_stmt* stmt = statements_[kCopy];
    BindKey(stmt, from);
    sqlite3_bind_text(stmt, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
    // A missing source key is no SQL error: the SELECT yields no row, the insert adds 0 and the
    // result is false. With a source it adds 1, replacing whatever `to` held, type included.
    if (Run(kCopy, "copy", from)) return sqlite3_changes(db_) > 0;
    if (!LockedOut()) return false;
  }
  return held_->Copy(from, to);
}

bool SqlitePrefsStore::Exec(const char* sql, std::string_view what) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Log::Error("stored preferences: could not " + std::string(what) + " in \"" + path_.string() +
             "\": " + sqlite3_errmsg(db_));
  return false;
}

// IMMEDIATE takes the write lock at once, so a batch never fails half-way for a lock.
bool SqlitePrefsStore::BeginBatch() {
  if (!held_) {
    if (Exec("BEGIN IMMEDIATE", "begin a transaction")) return true;
    // When the begin failed on a lock, the batch opens on the in-memory copy instead, so it can
    // still be rolled back as a whole.
    if (!LockedOut()) return false;
  }
  return held_->BeginBatch();
}

bool SqlitePrefsStore::CommitBatch() {
  if (held_) return held_->CommitBatch();
  if (sqlite3_get_autocommit(db_)) return true;  // the begin failed: every set went on its own
  if (Exec("COMMIT", "commit a transaction")) return true;
  // A failed COMMIT can leave the transaction open; without this, later sets would join it and not
  // be committed on their own.
  RollbackBatch();
  return false;
}

void SqlitePrefsStore::RollbackBatch() {
  if (held_) {
    held_->RollbackBatch();
  } else if (!sqlite3_get_autocommit(db_)) {
    Exec("ROLLBACK", "roll back a transaction");
  }
}

void SqlitePrefsStore::Save() {
  if (held_) return;
  // PASSIVE does not wait for other readers or writers: it folds back what it can and leaves the
  // rest in the journal, where it is already committed.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace engine
