// Shared by the core library's tests: a frame-loop fixture and a capture of engine log lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"

namespace coretest {

class LogCapture {
 public:
  LogCapture() {
    id_ = engine::Log::AddCallback([this](engine::LogSeverity s, std::string_view m) {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::string(engine::LogSeverityName(s)) + ":" + std::string(m));
    });
  }
  ~LogCapture() { engine::Log::RemoveCallback(id_); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool Has(const std::string& line) {
    auto l = Lines();
    return std::find(l.begin(), l.end(), line) != l.end();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

struct LoopFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // 0.02 s a frame
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
};

}  // namespace coretest
