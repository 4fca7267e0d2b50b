/*
 * Keeps typed values in a sorted map, where one key holds one value of one type. Lookups take a
 * string_view without building a string, while a batch is a full copy of the map that a rollback
 * puts back.
 */
#include "engine/prefs/MemoryPrefsStore.h"

namespace engine {

// T comes from the caller's `out`, so a float stored under the key makes GetInt return false and
// leaves `out` untouched; nothing is converted.
template <class T>
static bool Read(const auto& values, std::string_view key, T& out) {
  auto it = values.find(key);
  if (it == values.end()) return false;
  if (const T* v = std::get_if<T>(&it->second)) {
    out = *v;
    return true;
  }
  return false;
}

bool MemoryPrefsStore::GetInt(std::string_view key, int32_t& out) const { return Read(values_, key, out); }
bool MemoryPrefsStore::GetFloat(std::string_view key, float& out) const { return Read(values_, key, out); }
bool MemoryPrefsStore::GetString(std::string_view key, std::string& out) const {
  return Read(values_, key, out);
}
void MemoryPrefsStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}
void MemoryPrefsStore::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), value);
}
void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}
bool MemoryPrefsStore::Has(std::string_view key) const { return values_.find(key) != values_.end(); }
void MemoryPrefsStore::Delete(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}
void MemoryPrefsStore::DeleteAll() { values_.clear(); }

bool MemoryPrefsStore::Copy(std::string_view from, std::string_view to) {
  auto it = values_.find(from);
  if (it == values_.end()) return false;
  Value v = it->second;
  values_.insert_or_assign(std::string(to), std::move(v));
  return true;
}

// Copies the whole map, so the cost grows with the store. A second begin would replace the
// snapshot, which is why nesting is counted in Prefs::Transaction.
bool MemoryPrefsStore::BeginBatch() {
  before_ = values_;
  return true;
}
bool MemoryPrefsStore::CommitBatch() {
  before_.reset();
  return true;
}
void MemoryPrefsStore::RollbackBatch() {
  // Without an open batch there is no snapshot, and the values stay as they are.
  if (before_) values_ = std::move(*before_);
  before_.reset();
}

}  // namespace engine
