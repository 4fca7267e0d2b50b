// The key-value store behind the typed stored values, and its mapping onto the
// engine's stored preferences. A getter answers `def` for a missing key.
#pragma once

#include <string>

namespace TarvoBasic::Common {

class StorageBase {
 public:
  virtual ~StorageBase() = default;
  virtual void SetInt(const std::string& key, int v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetSrting(const std::string& key, const std::string& v) = 0;
  virtual int GetInt(const std::string& key, int def) = 0;
  virtual float GetFloat(const std::string& key, float def) = 0;
  virtual std::string GetSrting(const std::string& key, const std::string& def) = 0;
  virtual void Delete(const std::string& key) = 0;
  virtual void Save() = 0;
};

// Forwards to engine::Prefs, whatever store is current there.
class PrefsStorage : public StorageBase {
 public:
  void SetInt(const std::string& key, int v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetSrting(const std::string& key, const std::string& v) override;
  int GetInt(const std::string& key, int def) override;
  float GetFloat(const std::string& key, float def) override;
  std::string GetSrting(const std::string& key, const std::string& def) override;
  void Delete(const std::string& key) override;
  void Save() override;
};

}  // namespace TarvoBasic::Common
