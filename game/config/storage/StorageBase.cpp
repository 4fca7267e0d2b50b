/*
 * Passes typed reads, writes and deletes straight to the engine's preferences and holds no state
 * of its own.
 */
#include "game/config/storage/StorageBase.h"

#include "engine/prefs/Prefs.h"

namespace TarvoBasic::Common {

void PrefsStorage::SetInt(const std::string& key, int v) { engine::Prefs::SetInt(key, v); }
void PrefsStorage::SetFloat(const std::string& key, float v) { engine::Prefs::SetFloat(key, v); }
void PrefsStorage::SetSrting(const std::string& key, const std::string& v) {
  engine::Prefs::SetString(key, v);
}
int PrefsStorage::GetInt(const std::string& key, int def) { return engine::Prefs::GetInt(key, def); }
float PrefsStorage::GetFloat(const std::string& key, float def) { return engine::Prefs::GetFloat(key, def); }
std::string PrefsStorage::GetSrting(const std::string& key, const std::string& def) {
  return engine::Prefs::GetString(key, def);
}
// A missing key is skipped, so callers may delete keys never written, such as the absent link of a
// list's end node.
void PrefsStorage::Delete(const std::string& key) {
  if (engine::Prefs::HasKey(key)) engine::Prefs::DeleteKey(key);
}
// The setters above do not call this; a caller asks for it, for example through SBase::Save.
void PrefsStorage::Save() { engine::Prefs::Save(); }

}  // namespace TarvoBasic::Common
