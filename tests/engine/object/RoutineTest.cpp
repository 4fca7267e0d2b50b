// Routines through the real loop: each kind of wait, nesting, and cancellation by the
// owner's disabling, deactivation or destruction, or by the routine itself.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/time/Time.h"
#include "tests/support/Probe.h"

using engine::GameObject;
using engine::Routine;
using test::Journal;

namespace {

struct Host : engine::Behaviour {};

// Sets its flag when the routine's frame is destroyed.
struct FrameGuard {
  // Points outside the routine's frame, so the flag can still be read once the frame is gone.
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

// The loop has no end, so the guard can only fire when the routine is cancelled. The tick comes
// before the wait, which makes the count one more than the number of resumes.
Routine EveryFrame(int* ticks, bool* destroyed) {
  FrameGuard guard{destroyed};
  for (;;) {
    ++*ticks;
    co_await engine::NextFrame{};
  }
}

// Writes nothing until the wait is over, so a caller that starts resumedAt at -1 can tell that it
// never resumed.
Routine AfterSeconds(float seconds, int64_t* resumedAt) {
  co_await engine::Seconds{seconds};
  *resumedAt = engine::Time::FrameCount();
}

// Two waits make the child end in the second frame after its start.
Routine Child(Journal* j, bool* destroyed) {
  FrameGuard guard{destroyed};
  j->Add("child.begin");
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  j->Add("child.end");
}

Routine Parent(Journal* j, bool* childDestroyed) {
  j->Add("parent.begin");
  co_await Child(j, childDestroyed);
  j->Add("parent.after@" + std::to_string(engine::Time::FrameCount()));
}

Routine AtEndOfFrame(Journal* j) {
  co_await engine::EndOfFrame{};
  j->Add("endOfFrame");
}

// The predicate holds the pointer, not the value, so it sees the flag change between frames.
Routine UntilSet(bool* flag, Journal* j) {
  co_await engine::Until{[flag] { return *flag; }};
  j->Add("until");
}

// The id comes by pointer because the body runs to its first wait before StartRoutine has returned
// one. By the second tick it is stored. The routine stops itself while running, so its frame has
// to last until the body reaches the next wait.
Routine StopsItself(engine::Behaviour* owner, engine::RoutineId* id, int* ticks) {
  for (;;) {
    ++*ticks;
    if (*ticks == 2) owner->StopRoutine(*id);
    co_await engine::NextFrame{};
  }
}

// Members are built in order and destroyed in reverse: app exists before host is created, and the
// journal, ticks and flag outlive app, so a routine freed along with it can still write to them.
struct RoutineFixture : ::testing::Test {
  Journal j;
  int ticks = 0;
  bool destroyed = false;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  }
};

TEST_F(RoutineFixture, NextFrameResumesOncePerFrame) {
  host->StartRoutine(EveryFrame(&ticks, &destroyed));
  EXPECT_EQ(ticks, 1);  // runs at once to its first wait
  Frames(3);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(app.GetScene().Routines().Count(), 1u);
}

TEST_F(RoutineFixture, SecondsRunOnScaledGameTime) {
  struct Case {
    float scale;
    float seconds;
    int64_t frame;  // at 50 fps
  };
  // The expected frame is seconds / scale * 50, so one second at half speed takes 100 frames.
  for (const Case c : {Case{1.0f, 1.0f, 50}, Case{0.5f, 1.0f, 100}, Case{2.0f, 1.0f, 25}}) {
    engine::Time::SetTimeScale(c.scale);
    const int64_t start = engine::Time::FrameCount();
    int64_t resumedAt = -1;
    host->StartRoutine(AfterSeconds(c.seconds, &resumedAt));
    // Two frames more than expected, so that a resume one frame late, which the check allows,
    // still happens within the run.
    Frames(static_cast<int>(c.frame) + 2);
    EXPECT_NEAR(static_cast<double>(resumedAt - start), static_cast<double>(c.frame), 1.0) << c.scale;
  }
  // Paused game time never gets there.
  engine::Time::SetTimeScale(0);
  int64_t resumedAt = -1;
  // At normal speed 0.1 s would pass in 5 frames; at scale 0 even 20 are not enough.
  host->StartRoutine(AfterSeconds(0.1f, &resumedAt));
  Frames(20);
  EXPECT_EQ(resumedAt, -1);
}

TEST_F(RoutineFixture, EndOfFrameAndUntil) {
  struct Late : engine::Behaviour {
    Journal* j;
    void LateUpdate() override { j->Add("late"); }
  };
  // The pointer is set after the component is added, which is early enough because LateUpdate
  // first runs in the Frame below.
  host->GetGameObject().AddComponent<Late>()->j = &j;
  bool flag = false;
  host->StartRoutine(AtEndOfFrame(&j));
  host->StartRoutine(UntilSet(&flag, &j));
  app.Frame();
  // The wait for the end of the frame resumes in the same frame, after LateUpdate.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"late", "endOfFrame"}));
  Frames(2);
  EXPECT_TRUE(j.With("until").empty());
  flag = true;
  app.Frame();
  EXPECT_EQ(j.With("until").size(), 1u);
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  bool childDestroyed = false;
  const int64_t start = engine::Time::FrameCount();
  host->StartRoutine(Parent(&j, &childDestroyed));
  EXPECT_EQ(j.lines, (std::vector<std::string>{"parent.begin", "child.begin"}));
  Frames(1);
  EXPECT_EQ(j.lines.size(), 2u);
  Frames(1);  // the parent goes on in the same routine point where its child ends
  // The first frame ends the child's first wait and the second frame its last. A parent that
  // needed a frame of its own to go on would note start + 3.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"parent.begin", "child.begin", "child.end",
                                               "parent.after@" + std::to_string(start + 2)}));
  EXPECT_TRUE(childDestroyed);
  EXPECT_EQ(app.GetScene().Routines().Count(), 0u);
}

TEST_F(RoutineFixture, CancelledWithItsOwnerAndItsFrameIsFreed) {
  enum class How { Disable, Deactivate, DestroyOwner, DestroyObject, StopAll };
  // Each way gets a new host, since two of them destroy it; h is used after the switch only in the
  // cases that leave it alive.
  for (How how : {How::Disable, How::Deactivate, How::DestroyOwner, How::DestroyObject, How::StopAll}) {
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    bool childDestroyed = false;
    ticks = 0;
    destroyed = false;
    h->StartRoutine(EveryFrame(&ticks, &destroyed));
    h->StartRoutine(Parent(&j, &childDestroyed));  // a routine waiting on a child goes too
    Frames(1);
    switch (how) {
      case How::Disable:
        h->SetEnabled(false);
        break;
      case How::Deactivate:
        h->GetGameObject().SetActive(false);
        break;
      case How::DestroyOwner:
        engine::Destroy(h);
        break;
      case How::DestroyObject:
        engine::Destroy(&h->GetGameObject());
        break;
      case How::StopAll:
        h->StopAllRoutines();
        break;
    }
    Frames(3);
    // One tick at the start and one in the frame before the cancellation; the three frames since
    // must add none.
    EXPECT_EQ(ticks, 2) << static_cast<int>(how);
    EXPECT_TRUE(destroyed) << static_cast<int>(how);
    EXPECT_TRUE(childDestroyed) << static_cast<int>(how);
    EXPECT_EQ(app.GetScene().Routines().Count(), 0u);
    if (how == How::Disable) {
      h->SetEnabled(true);  // nothing resumes; a new start is needed
      Frames(1);
      EXPECT_EQ(ticks, 2);
      // An id of 0 means that nothing was started, so an enabled owner must get another value.
      EXPECT_NE(h->StartRoutine(EveryFrame(&ticks, &destroyed)), 0u);
      h->StopAllRoutines();
      Frames(1);
    }
    if (how == How::Deactivate) {
      EXPECT_EQ(h->StartRoutine(EveryFrame(&ticks, &destroyed)), 0u) << "inactive owner";
    }
  }
}

TEST_F(RoutineFixture, RoutineStopsItselfAndInvokeIsCancelledWithItsOwner) {
  engine::RoutineId id = 0;
  id = host->StartRoutine(StopsItself(host, &id, &ticks));
  // The first tick comes at the start and the second, which stops the routine, in the first frame;
  // the other three add nothing.
  Frames(4);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(app.GetScene().Routines().Count(), 0u);

  int calls = 0;
  host->Invoke(0.1f, [&calls] { ++calls; });
  // 0.1 s is 5 frames at 50 fps, and one more is run.
  Frames(6);
  EXPECT_EQ(calls, 1);
  host->Invoke(0.1f, [&calls] { ++calls; });
  // Disabling drops the pending call and enabling does not bring it back: calls stays at 1 through
  // twice the delay.
  host->SetEnabled(false);
  host->SetEnabled(true);
  Frames(10);
  EXPECT_EQ(calls, 1);
}

}  // namespace
