// Collects every engine log message, from any thread, into a queue that a writer thread
// drains to a log file: one line per message with local time and severity. Release()
// gives the writer a last pass and joins it; messages logged after that are dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/log/Log.h"

class LogWriteOut {
 public:
  struct LogItem {
    std::string messageString;
    std::string stackTrace;
    engine::LogSeverity logType = engine::LogSeverity::Info;
    std::chrono::system_clock::time_point time;
  };

  // Appends to `file` (its folder is made when missing). When the file cannot be opened the
  // writer says so once on stderr and stays closed.
  explicit LogWriteOut(std::filesystem::path file);
  ~LogWriteOut();
  LogWriteOut(const LogWriteOut&) = delete;
  LogWriteOut& operator=(const LogWriteOut&) = delete;

  // skiffs.log in the user's data folder ($XDG_DATA_HOME/skiffs or ~/.local/share/skiffs).
  static std::filesystem::path DefaultPath();

  // The engine's log callback; may run on any thread.
  void OnLogMessageThread(std::string_view condition, std::string_view stackTrace, engine::LogSeverity type);
  void Release();

  bool IsOpen() const { return IsOpen_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  // Shared with the engine's callback list, which may still call it for a moment after
  // the callback is removed.
  struct Shared {
    std::deque<LogItem> m_vLogs;
    std::mutex m_writeObject;
    std::condition_variable m_writeEvent;
    bool signalled = false;  // manual-reset event: stays set until the writer takes the queue
    bool closing = false;
    void Enqueue(LogItem item);
  };

  void WriterLoop();

  std::shared_ptr<Shared> shared_;
  std::filesystem::path file_;
  std::thread writer_;
  int callbackId_ = 0;
  bool IsOpen_ = false;
};
