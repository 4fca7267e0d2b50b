// Test helper: a preferences store in front of another that counts the writes to each key
// and, once armed, lets only a given number of writes reach the store that keeps them, as
// a process killed at that moment would: a set outside a transaction or a commit counts as
// one; everything after the last allowed one is dropped.
#pragma once

#include <climits>
#include <map>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"

namespace test {

class TapPrefsStore : public engine::ForwardingPrefsStore {
 public:
  explicit TapPrefsStore(std::unique_ptr<engine::PrefsStore> inner)
      : ForwardingPrefsStore(std::move(inner)) {}

  // From now on, `writes` more durable writes reach the store; then it is as if killed.
  void Arm(int writes) { left_ = writes; }
  bool Killed() const { return killed_; }
  int SetsOf(const std::string& key) const {
    auto it = sets_.find(key);
    return it == sets_.end() ? 0 : it->second;
  }
  void ClearCounts() { sets_.clear(); }

  void SetInt(std::string_view key, int32_t value) override {
    if (Write(key)) inner_->SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    if (Write(key)) inner_->SetFloat(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    if (Write(key)) inner_->SetString(key, value);
  }
  void Delete(std::string_view key) override {
    if (Write(key)) inner_->Delete(key);
  }
  void DeleteAll() override {
    if (Write("")) inner_->DeleteAll();
  }
  bool Copy(std::string_view from, std::string_view to) override {
    return Write(to) && inner_->Copy(from, to);
  }
  void Save() override {}
  bool BeginBatch() override {
    if (killed_) return false;
    batch_ = true;
    return inner_->BeginBatch();
  }
  bool CommitBatch() override {
    batch_ = false;
    return Durable() && inner_->CommitBatch();
  }
  void RollbackBatch() override {
    batch_ = false;
    if (!killed_) inner_->RollbackBatch();
  }

 private:
  bool Write(std::string_view key) {
    ++sets_[std::string(key)];
    return batch_ ? !killed_ : Durable();
  }
  bool Durable() {
    if (killed_) return false;
    if (left_ == 0) {
      killed_ = true;
      return false;
    }
    --left_;
    return true;
  }

  std::map<std::string, int> sets_;
  int left_ = INT_MAX;
  bool killed_ = false;
  bool batch_ = false;
};

}  // namespace test
