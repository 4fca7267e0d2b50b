// Shared set-up of the configuration tests: a fresh in-memory preference store and a
// journal of the events the records publish on the bus.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "game/core/EventDispatch.h"
#include "game/shell/EventConst.h"

namespace test {

struct ConfigFixture : ::testing::Test {
  std::vector<std::pair<int, int64_t>> events;

  void OnInt(int id, int32_t v) { events.emplace_back(id, v); }

  void SetUp() override {
    using EventDispatchSync::EventDispatch;
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    EventDispatch::Clear();
    for (int id : {EventConst::UpdateLevel, EventConst::UpdateSkinIndex, EventConst::UpdateColorIndex,
                   EventConst::UnLockNewSkin, EventConst::UnLockNewMap})
      EventDispatch::RegisterReceiver<int32_t>(id, [this, id](int32_t v) { OnInt(id, v); });
    EventDispatch::RegisterReceiver<int64_t>(
        EventConst::UpdateGold, [this](int64_t v) { events.emplace_back(EventConst::UpdateGold, v); });
  }
  void TearDown() override { EventDispatchSync::EventDispatch::Clear(); }
};

}  // namespace test
