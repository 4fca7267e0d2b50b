// In-memory preferences: nothing reaches the disk. Used by tests and as the fallback store.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/prefs/Prefs.h"

namespace engine {

class MemoryPrefsStore : public PrefsStore {
 public:
  bool GetInt(std::string_view key, int32_t& out) const override;
  bool GetFloat(std::string_view key, float& out) const override;
  bool GetString(std::string_view key, std::string& out) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool Has(std::string_view key) const override;
  void Delete(std::string_view key) override;
  void DeleteAll() override;
  void Save() override {}
  bool Copy(std::string_view from, std::string_view to) override;
  bool BeginBatch() override;
  bool CommitBatch() override;
  void RollbackBatch() override;
  std::string NotKeptReason() const override { return notKept_; }

  using Value = std::variant<int32_t, float, std::string>;
  // A store standing in for one that cannot be written: says so through NotKeptReason.
  void SetNotKeptReason(std::string why) { notKept_ = std::move(why); }
  void SetRaw(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
  }

 private:
  using Values = std::map<std::string, Value, std::less<>>;
  Values values_;
  std::optional<Values> before_;  // the values when the open batch began
  std::string notKept_;
};

}  // namespace engine
