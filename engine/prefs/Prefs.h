// Stored preferences: a persistent string-keyed store of 32-bit ints, floats and
// strings. One store is current for the whole run (Prefs::Use); the game reads and
// writes through the static calls. Backends: SQLite (the default) and in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool GetInt(std::string_view key, int32_t& out) const = 0;
  virtual bool GetFloat(std::string_view key, float& out) const = 0;
  virtual bool GetString(std::string_view key, std::string& out) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool Has(std::string_view key) const = 0;
  virtual void Delete(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;
  // Copies the value under `from`, whatever its type, to `to`; false when there is none.
  virtual bool Copy(std::string_view from, std::string_view to) = 0;

  // The sets and deletes between BeginBatch and CommitBatch reach the store together or
  // not at all. One level only: Prefs::Transaction does the nesting.
  virtual bool BeginBatch() { return true; }
  virtual bool CommitBatch() { return true; }
  virtual void RollbackBatch() {}

  // Why what is set here will not be kept, when it was meant to be (the file on disk could
  // be read but not written); empty for a store that keeps its values or was never meant to.
  virtual std::string NotKeptReason() const { return {}; }
};

// A store in front of another: reads and the reason for not keeping go straight through, and
// a subclass says what each change does on its way.
class ForwardingPrefsStore : public PrefsStore {
 public:
  explicit ForwardingPrefsStore(std::unique_ptr<PrefsStore> inner) : inner_(std::move(inner)) {}
  bool GetInt(std::string_view key, int32_t& out) const override { return inner_->GetInt(key, out); }
  bool GetFloat(std::string_view key, float& out) const override { return inner_->GetFloat(key, out); }
  bool GetString(std::string_view key, std::string& out) const override {
    return inner_->GetString(key, out);
  }
  bool Has(std::string_view key) const override { return inner_->Has(key); }
  std::string NotKeptReason() const override { return inner_->NotKeptReason(); }

 protected:
  std::unique_ptr<PrefsStore> inner_;
};

// Values live only as long as the store: for tests and for a run that must not write.
class MemoryPrefsStore;

class Prefs {
 public:
  // Makes `store` the current one. Without a call, a fresh in-memory store is used.
  static void Use(std::unique_ptr<PrefsStore> store);
  static PrefsStore& Store();

  // A value of another type under the same key reads as missing, so the default comes back.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static bool Copy(std::string_view from, std::string_view to);
  static void DeleteAll();
  static void Save();

  // Groups every set and delete made while it is alive into one all-or-nothing write on
  // the current store; a transaction opened inside another joins it. Without Commit (or
  // when an inner one is dropped uncommitted) the whole group is undone.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // True when the group reached the store (for an inner transaction: so far so good).
    bool Commit();

   private:
    bool done_ = false;
  };
};

}  // namespace engine
