// Test helper: collects engine log lines while alive and keeps them off stderr.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace test {

class LogCapture {
 public:
  struct Line {
    engine::LogSeverity severity;
    std::string text;
  };
  LogCapture() {
    engine::Log::SetStderrEnabled(false);
    id_ = engine::Log::AddCallback([this](engine::LogSeverity s, std::string_view m) {
      std::lock_guard lock(mutex_);
      lines_.push_back({s, std::string(m)});
    });
  }
  ~LogCapture() {
    engine::Log::RemoveCallback(id_);
    engine::Log::SetStderrEnabled(true);
  }
  std::vector<Line> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Lines of at least `severity` that contain `part`.
  std::vector<std::string> Matching(const std::string& part,
                                    engine::LogSeverity severity = engine::LogSeverity::Debug) const {
    std::vector<std::string> out;
    for (auto& l : Lines())
      if (l.severity >= severity && l.text.find(part) != std::string::npos) out.push_back(l.text);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int id_ = 0;
};

}  // namespace test
