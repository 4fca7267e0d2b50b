/*
 * Routes the static preference calls to one process-wide store and counts nested transactions on
 * it. Just the outermost transaction touches the store's batch; inner ones change a shared depth
 * and a flag. That count lives beside the store, not in it, so the store should be switched only
 * while no transaction is open.
 */
#include "engine/prefs/Prefs.h"

#include "engine/prefs/MemoryPrefsStore.h"

namespace engine {
namespace {
std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
  return store;
}
// Open transactions on the current store, and whether an inner one was dropped.
struct Batch {
  int depth = 0;
  bool doomed = false;
};
Batch& OpenBatch() {
  static Batch batch;
  return batch;
}
}  // namespace

Prefs::Transaction::Transaction() {
  Batch& b = OpenBatch();
  if (b.depth++ == 0) {
    b.doomed = false;
    Store().BeginBatch();
  }
}

// Dropping an inner transaction cannot undo its part alone, so it marks the group. With two open,
// the inner drop takes depth from 2 to 1 and sets `doomed`; the outer Commit then reaches 0, rolls
// back and returns false.
Prefs::Transaction::~Transaction() {
  if (done_) return;
  Batch& b = OpenBatch();
  if (--b.depth == 0) {
    Store().RollbackBatch();
  } else {
    b.doomed = true;
  }
}

bool Prefs::Transaction::Commit() {
  if (done_) return false;
  done_ = true;
  Batch& b = OpenBatch();
  if (--b.depth > 0) return !b.doomed;
  if (b.doomed) {
    Store().RollbackBatch();
    return false;
  }
  return Store().CommitBatch();
}

// Null brings a fresh in-memory store, so Store() has something to dereference. References
// obtained from Store() earlier dangle after this.
void Prefs::Use(std::unique_ptr<PrefsStore> store) {
  Current() = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}
PrefsStore& Prefs::Store() { return *Current(); }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  int32_t v;
  return Store().GetInt(key, v) ? v : defaultValue;
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  float v;
  return Store().GetFloat(key, v) ? v : defaultValue;
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::string v;
  return Store().GetString(key, v) ? v : std::string(defaultValue);
}
void Prefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().Has(key); }
void Prefs::DeleteKey(std::string_view key) { Store().Delete(key); }
bool Prefs::Copy(std::string_view from, std::string_view to) { return Store().Copy(from, to); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
void Prefs::Save() { Store().Save(); }

}  // namespace engine
