// Collects engine log lines while alive, for tests that check what was reported.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace test {

// Not copyable, because the registered callback holds this object's address and the destructor
// removes it by id.
class LogCapture {
 public:
  LogCapture() {
    id_ = engine::Log::AddCallback([this](engine::LogSeverity, std::string_view m) {
      // Lines may be logged from other threads, so each access to lines_ takes the lock.
      std::lock_guard g(mutex_);
      // Copies the text, as the view need not outlive the callback.
      lines_.emplace_back(m);
    });
  }
  ~LogCapture() { engine::Log::RemoveCallback(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard g(mutex_);
    return lines_;
  }
  // Lines that contain `part`.
  int Count(const std::string& part) const {
    std::lock_guard g(mutex_);
    // A line counts once, however often it contains the text.
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
  }
  void Clear() {
    std::lock_guard g(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

}  // namespace test
