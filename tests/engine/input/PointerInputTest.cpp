// The input queues keep order and cannot grow without bound.
#include <gtest/gtest.h>

#include "engine/input/PointerInput.h"

using engine::PointerInput;
using engine::PointerPhase;

TEST(PointerInputQueue, DrainsInOrderAndDropsTheOldestPastTheCap) {
  // The queue is static and outlives a test, so leftover events would spoil the counts below.
  PointerInput::Clear();
  PointerInput::Push(PointerPhase::Down, {1, 2}, 7);
  PointerInput::Push(PointerPhase::Up, {3, 4}, 7);
  auto events = PointerInput::Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].phase, PointerPhase::Down);
  EXPECT_EQ(events[1].position, glm::vec2(3, 4));
  EXPECT_EQ(PointerInput::Pending(), 0u);
  // Pushes five more than fit, with x counting up from 0: events 0 to 4 are dropped and the oldest
  // one left has x = 5.
  for (size_t i = 0; i < PointerInput::kMaxQueued + 5; ++i) {
    PointerInput::Push(PointerPhase::Move, {static_cast<float>(i), 0}, 0);
  }
  events = PointerInput::Drain();
  ASSERT_EQ(events.size(), PointerInput::kMaxQueued);
  EXPECT_EQ(events.front().position.x, 5.0f);
}
