// Shared set-up of the configuration tests: a fresh in-memory preference store and a
// journal of the events the records announce.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "config/ConfigEvents.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"

namespace test {

struct ConfigFixture : ::testing::Test {
  std::vector<std::pair<int, int64_t>> events;

  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    ConfigEvents::SetSinks([this](int id, int32_t v) { events.emplace_back(id, v); },
                           [this](int id, int64_t v) { events.emplace_back(id, v); });
  }
  void TearDown() override { ConfigEvents::SetSinks({}, {}); }
};

}  // namespace test
