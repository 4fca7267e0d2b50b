// The engine log: severities, a stderr sink that can be muted, and callbacks that
// receive every message. Callbacks may run on any thread that logs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogSeverity : uint8_t { Debug, Info, Warning, Error };

const char* LogSeverityName(LogSeverity severity);

class Log {
 public:
  using Callback = std::function<void(LogSeverity, std::string_view message)>;

  static void Write(LogSeverity severity, std::string_view message);
  static void Debug(std::string_view message) { Write(LogSeverity::Debug, message); }
  static void Info(std::string_view message) { Write(LogSeverity::Info, message); }
  static void Warning(std::string_view message) { Write(LogSeverity::Warning, message); }
  static void Error(std::string_view message) { Write(LogSeverity::Error, message); }

  // Adds a callback; the returned id removes it again.
  static int AddCallback(Callback callback);
  static void RemoveCallback(int id);

  // Messages below this severity are not written to stderr (callbacks still get them).
  static void SetStderrLevel(LogSeverity level);
  static void SetStderrEnabled(bool enabled);
};

}  // namespace engine
