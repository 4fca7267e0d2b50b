// The game's logging front: messages carry a 32-bit channel key and reach the engine log
// only while a bit of their key is switched on, written "[" + channel name + "]" + text.
// Main thread. The optional file writer (LogWriteOut) is started and released here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "game/core/LogWriteOut.h"
#include "game/core/TextFormat.h"

class XDebug {
 public:
  static void AddKeyInfo(uint32_t key, std::string name);
  static void SetLogActive(uint32_t state);
  static bool Active(uint32_t key);
  static std::string Key2Name(uint32_t key);

  static void Log(std::string_view content, uint32_t key);
  static void LogWarning(std::string_view content, uint32_t key);
  static void LogError(std::string_view content, uint32_t key);
  // Any other content is written as text.
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void Log(const T& content,
                                                                               uint32_t key) {
    if (Active(key)) Log(TarvoBasic::Common::ToText(content), key);
  }
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void LogWarning(const T& content,
                                                                                      uint32_t key) {
    if (Active(key)) LogWarning(TarvoBasic::Common::ToText(content), key);
  }
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void LogError(const T& content,
                                                                                    uint32_t key) {
    if (Active(key)) LogError(TarvoBasic::Common::ToText(content), key);
  }
  template <class... Args>
  static void LogErrorFormat(uint32_t key, std::string_view format, const Args&... args) {
    if (!Active(key)) return;
    std::string text = TarvoBasic::Common::FormatText("[{0}]", Key2Name(key)) + std::string(format);
    WriteError(TarvoBasic::Common::FormatText(text, args...));
  }

  // Starts writing every engine log message to `file` (replacing a writer already running).
  static void StartWriteOut(const std::filesystem::path& file = LogWriteOut::DefaultPath());
  static void SafeReleaseWriteOut();
  static LogWriteOut* WriteOut() { return writeout.get(); }

  static inline std::unordered_map<uint32_t, std::string> keyDic;
  static inline uint32_t curState = 0;
  static inline std::unique_ptr<LogWriteOut> writeout;

 private:
  static void WriteError(const std::string& text);
};
