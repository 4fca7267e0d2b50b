// In-memory preferences: nothing reaches the disk. Used by tests and as the fallback store.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/prefs/Prefs.h"

namespace engine {

// A key has one value of one type at a time, as the variant in the map holds a single alternative.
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
  // Setters have already changed the map, so there is nothing to flush.
  void Save() override {}

 private:
  // std::less<> allows lookups by string_view without building a std::string; only the setters
  // need an owned key.
  std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>> values_;
};

}  // namespace engine
