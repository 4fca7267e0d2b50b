// Count-down timers, cool-downs and waits through the real frame loop (50 fps: 0.02 s a frame).
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/CDMgr.h"
#include "game/core/MonoToolEx.h"
#include "game/core/Timer.h"
#include "tests/game/core/CoreTestSupport.h"

using TimerCountDown::Timer;
using TimerCountDown::TimerManager;

namespace {

// Timers, cool-downs and component waits are started with callbacks that record their calls, then
// the loop is run for a counted number of frames. At 0.02 s a frame, the frame counts decide what
// must have fired. Timers and waits follow scaled game time, while cool-downs run on when it is
// paused. Callbacks may add, remove or clear timers during the manager's sweep, and the tests fix
// what each of these does.
struct Timers : coretest::LoopFixture {
  std::vector<std::string> log;
  TimerManager& Mgr() { return *TimerManager::GetInstance(); }
};

TEST_F(Timers, OneShotCompletesInTheFrameItsTimeIsReachedAndLeaves) {
  auto t = Timer::Start(
      0.05f, [&](int s) { log.push_back("tick" + std::to_string(s)); }, [&] { log.push_back("done"); }, true,
      0);
  EXPECT_EQ(Mgr().GetGameObject().Name(), "TimerManager");
  // 0.04 s, still short of 0.05.
  Frames(2);
  EXPECT_TRUE(log.empty());
  app.Frame();  // 0.06 s
  // The tick comes before completion and passes whole seconds, so 0.05 s gives 0.
  EXPECT_EQ(log, (std::vector<std::string>{"tick0", "done"}));
  EXPECT_FALSE(Mgr().Contains(t.get()));
  // The test's shared pointer keeps the timer alive, yet its callback is dropped on leaving, along
  // with whatever it captured.
  EXPECT_FALSE(t->OnComplete);
}

TEST_F(Timers, RepeatsCompleteOnePeriodApartThenLeaveNextFrame) {
  std::vector<float> at;
  auto t = Timer::Start(
      2, nullptr, [&] { at.push_back(engine::Time::GameTime()); }, true, 3);
  // 6.2 s, enough for three 2 s cycles that may each end up to a frame late.
  Frames(310);
  ASSERT_EQ(at.size(), 3u);
  // Each cycle starts afresh after its completion frame, so it may end up to a frame late.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], 2.0f * (i + 1), 0.021f * (i + 1));
  EXPECT_FALSE(Mgr().Contains(t.get()));
}

TEST_F(Timers, PerSecondTicksPassWholeElapsedSecondsAndTheFinalTime) {
  std::vector<int> ticks;
  Timer::Start(
      3, [&](int s) { ticks.push_back(s); }, nullptr, true, 0);
  Frames(160);
  // The tick at 3 coincides with completion and is still passed only once.
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
}

TEST_F(Timers, SweepServesTimersAddedDuringItAndSkipsNoneOnRemoval) {
  // Declared ahead because the first callback captures it by reference and runs after it is
  // assigned.
  std::shared_ptr<Timer> second;
  auto first = Timer::Start(0.01f, nullptr, [&] {
    log.push_back("first");
    Timer::UnResgistar(second);
    Timer::Start(0, nullptr, [&] { log.push_back("added"); });
  });
  second = Timer::Start(0.01f, nullptr, [&] { log.push_back("second"); });
  Timer::Start(0.01f, nullptr, [&] { log.push_back("third"); });
  app.Frame();
  // All three are due in the same frame. Removing "second" mid-sweep must not make the sweep step
  // over "third", and the zero-length timer is served before the frame ends.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "added"}));
  EXPECT_EQ(Mgr().Count(), 0u);
}

TEST_F(Timers, ClearAllCancelsEveryPendingTimerEvenFromACallback) {
  Timer::Start(0.01f, nullptr, [&] {
    log.push_back("clearer");
    TimerManager::GetInstance()->ClearAllTimer();
  });
  auto later = Timer::Start(0.01f, nullptr, [&] { log.push_back("later"); });
  Timer::Start(1, nullptr, [&] { log.push_back("long"); });
  // 2 s, so "long" would have fired if it had survived. "later" was due in the very frame of the
  // clearing.
  Frames(100);
  EXPECT_EQ(log, (std::vector<std::string>{"clearer"}));
  EXPECT_EQ(Mgr().Count(), 0u);
  EXPECT_FALSE(later->OnComplete);
}

TEST_F(Timers, NonDestroyingTimerWithoutRepeatsCompletesOnce) {
  int done = 0;
  auto t = Timer::Start(
      0.02f, nullptr, [&] { ++done; }, false, 0);
  Frames(10);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Mgr().Contains(t.get()));
}

TEST_F(Timers, PausedGameTimeHoldsTimersAndWaitsButNotCoolDowns) {
  using TarvoBasic::Common::CDMgr;
  int timerDone = 0, waitDone = 0;
  std::vector<std::string> over;
  auto* owner = engine::GameObject::Create("owner")->AddComponent<engine::Behaviour>();
  Timer::Start(0.1f, nullptr, [&] { ++timerDone; });
  MonoToolEx::Wait(*owner, 0.1f, [&] { ++waitDone; });
  CDMgr::Instance()->OnCDOver += [&](const std::string& k) { over.push_back(k); };
  CDMgr::SetCD("skill", 0.5f);
  EXPECT_TRUE(CDMgr::HaveCD("skill"));
  EXPECT_NEAR(CDMgr::Percent("skill"), 1.0f, 1e-4f);

  engine::Time::SetTimeScale(0);
  Frames(15);  // 0.3 s of real time
  // 0.5 - 0.3 leaves 0.2 s, and 0.2 / 0.5 is 0.4. The tolerance allows for one frame.
  EXPECT_NEAR(CDMgr::LeftTime("skill"), 0.2f, 0.021f);
  EXPECT_NEAR(CDMgr::Percent("skill"), 0.4f, 0.05f);
  Frames(15);
  EXPECT_EQ(timerDone, 0);
  EXPECT_EQ(waitDone, 0);
  EXPECT_EQ(over, (std::vector<std::string>{"skill"}));
  EXPECT_FALSE(CDMgr::HaveCD("skill"));
  // A finished cool-down is erased from the dictionary, not merely reported as over.
  EXPECT_EQ(CDMgr::Instance()->cdDic.count("skill"), 0u);

  engine::Time::SetTimeScale(1);
  Frames(10);
  EXPECT_EQ(timerDone, 1);
  EXPECT_EQ(waitDone, 1);
}

TEST_F(Timers, CoolDownSetToZeroEndsAtOnce) {
  using TarvoBasic::Common::CDMgr;
  std::vector<std::string> over;
  CDMgr::Instance()->OnCDOver += [&](const std::string& k) { over.push_back(k); };
  CDMgr::SetCD("none", 0);  // no such cool-down: nothing
  CDMgr::SetCD("a", 5);
  CDMgr::SetCD("a", 0);
  // One event, raised inside SetCD without a frame being run, and none for the unknown key.
  EXPECT_EQ(over, (std::vector<std::string>{"a"}));
  EXPECT_EQ(CDMgr::LeftTime("a"), 0.0f);
  EXPECT_EQ(CDMgr::Percent("a"), 0.0f);
}

TEST_F(Timers, WaitNeverCallsBackOnceItsComponentIsDeactivated) {
  int calls = 0;
  auto* go = engine::GameObject::Create("w");
  auto* owner = go->AddComponent<engine::Behaviour>();
  MonoToolEx::Wait(*owner, 0.05f, [&] { ++calls; });
  app.Frame();
  go->SetActive(false);
  // Past the 0.05 s while inactive. Reactivating afterwards does not resume the wait, but a new
  // one on the same component works.
  Frames(5);
  go->SetActive(true);
  Frames(5);
  EXPECT_EQ(calls, 0);
  MonoToolEx::Wait(*owner, 0.05f, [&] { ++calls; });
  Frames(5);
  EXPECT_EQ(calls, 1);
}

}  // namespace
