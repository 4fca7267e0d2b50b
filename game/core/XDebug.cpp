/*
 * Filters messages by channel bits and hands those that pass to the engine log. The mask starts at
 * 0, so nothing gets through until SetLogActive sets bits, and a key of 0 never passes.
 */
#include "game/core/XDebug.h"

#include "engine/log/Log.h"

void XDebug::AddKeyInfo(uint32_t key, std::string name) { keyDic[key] = std::move(name); }

void XDebug::SetLogActive(uint32_t state) { curState = state; }

bool XDebug::Active(uint32_t key) { return (curState & key) != 0; }

std::string XDebug::Key2Name(uint32_t key) {
  // The whole key is looked up, not its bits: a key joining two channels prints as NoName unless
  // that combination was registered itself.
  auto it = keyDic.find(key);
  return it == keyDic.end() ? "NoName" : it->second;
}

namespace {
std::string Line(uint32_t key, std::string_view content) {
  std::string s = "[" + XDebug::Key2Name(key) + "]";
  s += content;
  return s;
}
}  // namespace

void XDebug::Log(std::string_view content, uint32_t key) {
  if (Active(key)) engine::Log::Info(Line(key, content));
}

void XDebug::LogWarning(std::string_view content, uint32_t key) {
  if (Active(key)) engine::Log::Warning(Line(key, content));
}

void XDebug::LogError(std::string_view content, uint32_t key) {
  if (Active(key)) engine::Log::Error(Line(key, content));
}

void XDebug::WriteError(const std::string& text) { engine::Log::Error(text); }

void XDebug::StartWriteOut(const std::filesystem::path& file) {
  SafeReleaseWriteOut();
  writeout = std::make_unique<LogWriteOut>(file);
}

void XDebug::SafeReleaseWriteOut() {
  if (!writeout) return;
  writeout->Release();
  writeout.reset();
}
