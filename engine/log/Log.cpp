/*
 * Prints a message to stderr if its severity passes the filter, then hands it to the registered
 * callbacks. The callback list, the id counter and the stderr settings live in one process-wide
 * state guarded by one mutex; Write copies the list under the lock and calls the copies after
 * releasing it.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Callback>> callbacks;
  int nextId = 1;
  LogSeverity stderrLevel = LogSeverity::Info;
  bool stderrEnabled = true;
};

// Built on first use, so logging also works from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogSeverityName(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::Debug:
      return "debug";
    case LogSeverity::Info:
      return "info";
    case LogSeverity::Warning:
      return "warning";
    case LogSeverity::Error:
      return "error";
  }
  return "?";
}

void Log::Write(LogSeverity severity, std::string_view message) {
  LogState& s = State();
  std::vector<Callback> callbacks;
  {
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled && severity >= s.stderrLevel) {
      // A string_view need not end in a zero byte, so the length is passed as the precision.
      std::fprintf(stderr, "[%s] %.*s\n", LogSeverityName(severity), static_cast<int>(message.size()),
                   message.data());
    }
    callbacks.reserve(s.callbacks.size());
    for (auto& [id, cb] : s.callbacks) callbacks.push_back(cb);
  }
  // Called outside the lock so that a callback may log or unregister itself.
  for (auto& cb : callbacks) cb(severity, message);
}

int Log::AddCallback(Callback callback) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.callbacks.emplace_back(id, std::move(callback));
  return id;
}

// A Write on another thread that has already copied the list may still run this callback after the
// removal.
void Log::RemoveCallback(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.callbacks, [id](auto& entry) { return entry.first == id; });
}

void Log::SetStderrLevel(LogSeverity level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

void Log::SetStderrEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().stderrEnabled = enabled;
}

}  // namespace engine
