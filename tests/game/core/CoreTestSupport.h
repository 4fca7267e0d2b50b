// Shared by the core library's tests: a frame-loop fixture and a capture of engine log lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "tests/support/LogCapture.h"

namespace coretest {

// Captured log lines as "severity:text".
inline std::vector<std::string> Tagged(const test::LogCapture& logs) {
  std::vector<std::string> out;
  for (auto& l : logs.Lines()) out.push_back(std::string(engine::LogSeverityName(l.severity)) + ":" + l.text);
  return out;
}
inline bool HasLine(const test::LogCapture& logs, const std::string& line) {
  auto all = Tagged(logs);
  return std::find(all.begin(), all.end(), line) != all.end();
}

struct LoopFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};  // 0.02 s a frame
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
};

}  // namespace coretest
