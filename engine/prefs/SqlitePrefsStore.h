// Stored preferences in an SQLite file. Every set is its own committed transaction
// (WAL journal), so a process that is killed keeps everything set before the kill. When
// another process holds the file's write lock past the wait, the store carries on with
// its values in memory and says so through NotKeptReason.
// Values are typed: an int, a float and a string under one key are told apart.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// <user data folder>/prefs.sqlite; empty when there is no user data folder.
std::filesystem::path DefaultPrefsPath();

// Opens the store at `path`. An unreadable or corrupt file is renamed aside (never
// overwritten) and a fresh store is created in its place. A store that can be read but not
// written (read-only, or locked by another process past the wait) is read into memory, and
// the returned store says through NotKeptReason that nothing will be kept; when even that
// fails, the run continues on an empty in-memory store. Each outcome is logged once.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& path);

class SqlitePrefsStore : public PrefsStore {
 public:
  enum class Failure { None, Corrupt, Unavailable, Locked };
  // Null with `error` set when the file cannot be opened as a preferences store. `failure`
  // tells a file that is not (or no longer) a readable store from one that is merely out of
  // reach right now (no permission, read-only; Locked: held by another process past the wait).
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& path, std::string& error,
                                                Failure* failure = nullptr);
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  bool GetInt(std::string_view key, int32_t& out) const override;
  bool GetFloat(std::string_view key, float& out) const override;
  bool GetString(std::string_view key, std::string& out) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool Has(std::string_view key) const override;
  void Delete(std::string_view key) override;
  void DeleteAll() override;
  // Every set is already durable; this folds the journal back into the main file.
  void Save() override;
  bool Copy(std::string_view from, std::string_view to) override;
  bool BeginBatch() override;
  bool CommitBatch() override;
  void RollbackBatch() override;
  std::string NotKeptReason() const override { return notKept_; }

  const std::filesystem::path& Path() const { return path_; }

 private:
  enum Statement { kSelect, kHas, kUpsert, kDelete, kDeleteAll, kCopy, kStatementCount };
  SqlitePrefsStore(sqlite3* db, std::filesystem::path path);
  bool Prepare(std::string& error, Failure& failure);
  // Steps a statement whose parameters are bound; logs and returns false on failure.
  bool Run(Statement s, std::string_view what, std::string_view key) const;
  template <class Bind>
  bool Write(std::string_view key, int type, Bind&& bindValue);
  // After a write failed: when it failed for another process's lock, moves every value into
  // memory and serves from there on; true when the store now holds its values in memory.
  bool LockedOut();
  // Runs the select for `key`; true with the row ready when a value of `type` is stored.
  bool Select(std::string_view key, int type) const;
  bool Exec(const char* sql, std::string_view what);

  sqlite3* db_;
  std::filesystem::path path_;
  sqlite3_stmt* statements_[kStatementCount] = {};
  std::unique_ptr<MemoryPrefsStore> held_;
  std::string notKept_;
};

}  // namespace engine
