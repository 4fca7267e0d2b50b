// Tweens through the real frame loop: timing, eases, loops, sequences, ids, targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Runs tweens against one float and a log of callback names, stepping the app by explicit frame
// times instead of the backend's rate.
struct TweenFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the app
  // Like `log`, declared before `app` so that it is destroyed after it: tweens still held by the
  // app have lambdas that refer to it.
  float value = 0;
  App app{std::make_unique<HeadlessBackend>(50)};

  Tween FloatTo(float end, float duration) {
    return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  // Advances in whole steps, rounding up: 0.5 s is five frames of 0.1 s, and 0.25 s would be
  // three. The 1e-4 margin keeps accumulated float error from adding an extra frame.
  void Run(float seconds, float step = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) app.Frame(step);
  }
  // The default ease is changed through a static call, so it is put back for the tests that
  // follow.
  void TearDown() override { Tweens::SetDefaultEase(Ease::OutQuad); }
};

TEST_F(TweenFixture, DefaultEaseIsASettingAndEndsExactly) {
  FloatTo(10, 1);
  Run(0.5f);
  EXPECT_NEAR(value, 7.5f, 1e-4f);  // out-quad at half time
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 10);

  Tweens::SetDefaultEase(Ease::Linear);
  value = 0;
  Tween t = FloatTo(10, 1);
  Run(0.5f);
  EXPECT_NEAR(value, 5, 1e-4f);
  // Overshoots the end by 0.1 s; the value must stop at 10 exactly and not run past it.
  Run(0.6f);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_FALSE(t.IsActive());  // removed once complete
}

TEST_F(TweenFixture, EaseCurvesHitTheirEnds) {
  // The list includes curves that overshoot or bounce on the way. They too must meet 0 and 1, or a
  // tween would finish off its target.
  for (Ease e :
       {Ease::Linear, Ease::InOutSine, Ease::OutCubic, Ease::InElastic, Ease::OutBack, Ease::InOutBounce}) {
    EXPECT_FLOAT_EQ(EvaluateEase(e, 0), 0);
    EXPECT_FLOAT_EQ(EvaluateEase(e, 1), 1);
  }
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);  // overshoots
  EXPECT_LT(EvaluateEase(Ease::InQuad, 0.5f), 0.5f);
}

TEST_F(TweenFixture, DelayHoldsTheStartAndTheStartValueIsReadWhenItStarts) {
  FloatTo(10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([this] {
    log.push_back("start@" + std::to_string(value));
  });
  Run(0.3f);
  value = 4;  // changed before the tween starts: it must start from here
  Run(0.1f);
  EXPECT_TRUE(log.empty());
  // This brings the total to 1.0 s. The delay used 0.5 s, leaving half of the one-second tween: 4
  // + 6 * 0.5 = 7. The log shows that OnStart ran once, before the value moved from 4.
  Run(0.6f);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "start@4.000000");
  EXPECT_NEAR(value, 4 + 6 * 0.5f, 1e-3f);
}

TEST_F(TweenFixture, LoopTypes) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // value after 0.5, 1.0, 1.5, 2.0 s of a 0 -> 10 linear tween, 2 loops
  };
  // In the second loop, Restart jumps back to 0, Yoyo runs from 10 down to 0, and Incremental
  // carries on from 10 to 20.
  for (const Case& c : {Case{LoopType::Restart, {5, 0, 5, 10}}, Case{LoopType::Yoyo, {5, 10, 5, 0}},
                        Case{LoopType::Incremental, {5, 10, 15, 20}}}) {
    value = 0;
    int steps = 0;
    FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
      Run(0.5f);
      seen.push_back(value);
    }
    // At exactly 1.0 s a restart loop shows its new start; tolerate either side of the seam.
    if (c.type == LoopType::Restart) seen[1] = seen[1] > 5 ? 0 : seen[1];
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(seen[i], c.expected[i], 1e-3f) << static_cast<int>(c.type) << " #" << i;
    // The last loop counts as a step too, so two loops give two calls.
    EXPECT_EQ(steps, 2);
  }
}

TEST_F(TweenFixture, SequenceRunsStepsInOrderAndEachStepStartsWhereThePreviousEnded) {
  GameObject* go = GameObject::Create("s");
  Transform& tr = go->GetTransform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(DOScale(tr, 1.5f, 0.1f).SetEase(Ease::Linear))
      .Append(DOScale(tr, 0.5f, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("cb@" + std::to_string(tr.LocalScale().x)); })
      .AppendInterval(0.1f)
      .OnComplete([&] { log.push_back("done"); });
  // 0.1 + 0.2 + 0.1 s; the callback takes no time.
  EXPECT_NEAR(seq.Duration(), 0.4f, 1e-5f);
  app.Frame(0.1f);
  EXPECT_NEAR(tr.LocalScale().x, 1.5f, 1e-4f);
  app.Frame(0.1f);
  EXPECT_NEAR(tr.LocalScale().x, 1.0f, 1e-4f);  // halfway from 1.5 (not from 1) to 0.5
  app.Frame(0.1f);
  // The callback runs at 0.3 s, when the second scale has landed on 0.5. Completion still waits
  // for the trailing interval, hence the fourth frame.
  EXPECT_EQ(log, (std::vector<std::string>{"cb@0.500000"}));
  app.Frame(0.1f);
  EXPECT_EQ(log.back(), "done");
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, JoinRunsAlongsideAndLoopedSequenceRewinds) {
  GameObject* go = GameObject::Create("s");
  Transform& tr = go->GetTransform();
  Sequence seq = Tweens::NewSequence();
  // Join starts the move together with the scale before it, and the next Append waits for that
  // pair to finish.
  seq.Append(DOScale(tr, 2.0f, 0.2f).SetEase(Ease::Linear))
      .Join(DOLocalMoveX(tr, 4, 0.2f).SetEase(Ease::Linear))
      .Append(DOScale(tr, 3.0f, 0.2f).SetEase(Ease::Linear))
      .SetLoops(2);
  app.Frame(0.1f);
  EXPECT_NEAR(tr.LocalScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(tr.LocalPosition().x, 2, 1e-4f);
  // One frame from 0.1 s to 0.3 s crosses the boundary between steps. The first scale has to
  // finish at 2 before the second reads its start, which gives 2.5 halfway to 3.
  app.Frame(0.2f);
  EXPECT_NEAR(tr.LocalScale().x, 2.5f, 1e-4f);
  app.Frame(0.2f);  // 0.1 s into the second loop: back from the very first start values
  EXPECT_NEAR(tr.LocalScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(tr.LocalPosition().x, 2, 1e-4f);
  // Reaches 0.9 s, past the two 0.4 s loops, so the sequence rests at its end values and is
  // removed.
  app.Frame(0.4f);
  EXPECT_NEAR(tr.LocalScale().x, 3.0f, 1e-4f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, YoyoSequenceRunsItsStepsBackwards) {
  GameObject* go = GameObject::Create("s");
  Transform& tr = go->GetTransform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(DOScale(tr, 2.0f, 0.2f).SetEase(Ease::Linear))
      .Append(DOLocalMoveX(tr, 4, 0.2f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  std::vector<std::pair<float, float>> seen;  // (scale, x) after each 0.1 s
  for (int i = 0; i < 8; ++i) {
    app.Frame(0.1f);
    seen.emplace_back(tr.LocalScale().x, tr.LocalPosition().x);
  }
  // The second half mirrors the first: x returns from 4 to 0 while the scale stays at 2, and only
  // then does the scale go back to 1.
  std::vector<std::pair<float, float>> expected = {{1.5f, 0}, {2, 0}, {2, 2},    {2, 4},
                                                   {2, 2},    {2, 0}, {1.5f, 0}, {1, 0}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(seen[i].first, expected[i].first, 1e-3f) << i;
    EXPECT_NEAR(seen[i].second, expected[i].second, 1e-3f) << i;
  }
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, HandlesAndTweensDoNotOutliveTheirApp) {
  Tween t = FloatTo(10, 1);
  EXPECT_TRUE(t.IsActive());
  {
    App next{std::make_unique<HeadlessBackend>(50)};  // the current App while it lives
    // `t` belongs to the outer app, so it reads as inactive while another app is current and
    // becomes active again once that app is gone.
    EXPECT_FALSE(t.IsActive());
    Tween other = FloatTo(5, 1);
    next.Frame(0.5f);
    EXPECT_TRUE(other.IsActive());
  }
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenFixture, KillByIdLeavesTheValueAndKillWithCompleteJumpsToTheEnd) {
  Tween a = FloatTo(10, 1).SetEase(Ease::Linear).SetId(7).OnComplete([&] { log.push_back("a.complete"); });
  Run(0.5f);
  // Kill returns how many tweens it ended. Without the complete flag the value stays where it was
  // and OnComplete is not called.
  EXPECT_EQ(Tweens::Kill(7), 1);
  EXPECT_FALSE(a.IsActive());
  float held = value;
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, held);
  EXPECT_TRUE(log.empty());

  FloatTo(20, 1).SetId(8).OnComplete([&] { log.push_back("b.complete"); }).OnKill([&] {
    log.push_back("b.kill");
  });
  Run(0.2f);
  EXPECT_EQ(Tweens::Kill(8, true), 1);
  EXPECT_FLOAT_EQ(value, 20);
  // Completing on kill first jumps to the end value and reports completion, then reports the kill.
  EXPECT_EQ(log, (std::vector<std::string>{"b.complete", "b.kill"}));
  EXPECT_EQ(Tweens::Kill(8), 0);
}

// The game's endless pulse: each completion builds the same sequence again under the same id.
TEST_F(TweenFixture, PulseRebuiltOnCompletionStopsWhenItsIdIsKilled) {
  GameObject* go = GameObject::Create("pulse");
  Transform& tr = go->GetTransform();
  int rounds = 0;
  // A named std::function, because a lambda has no name by which to pass itself on as the next
  // completion callback.
  std::function<void()> pulse = [&] {
    ++rounds;
    Sequence s = Tweens::NewSequence();
    // The same id every round lets one Kill reach whichever round is running.
    s.Append(DOScale(tr, 1.5f, 0.1f)).Append(DOScale(tr, 1.0f, 0.1f)).SetId(go->GetInstanceID());
    s.OnComplete(pulse);
  };
  pulse();
  Run(1.0f);
  // A round lasts 0.2 s, so 1.0 s has room for five. Asking for four leaves slack for a round that
  // begins a frame after the last one ended.
  EXPECT_GE(rounds, 4);
  EXPECT_TRUE(Tweens::IsTweening(go->GetInstanceID()));
  // Half a step lands inside a scale, so the held value is one that only an interrupted pulse
  // would keep.
  app.Frame(0.05f);
  float held = tr.LocalScale().x;
  // Exactly one: finished rounds no longer count under the id.
  EXPECT_EQ(Tweens::Kill(go->GetInstanceID()), 1);
  int roundsAtKill = rounds;
  Run(0.5f);
  EXPECT_EQ(rounds, roundsAtKill);
  EXPECT_FLOAT_EQ(tr.LocalScale().x, held);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, DestroyedTargetDropsItsTweensSilently) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  DOLocalMove(a->GetTransform(), glm::vec3(5), 1).OnComplete([&] { log.push_back("a"); }).OnKill([&] {
    log.push_back("a.kill");
  });
  Sequence s = Tweens::NewSequence();
  s.Append(FloatTo(3, 0.2f)).Append(DOScale(b->GetTransform(), 2.0f, 1)).OnComplete([&] {
    log.push_back("s");
  });
  // At 0.3 s the sequence has finished its float step and is scaling `b`, so destroying `b` has to
  // end the whole sequence.
  Run(0.3f);
  Destroy(a);
  Destroy(b);
  // Longer than either had left (0.7 s and 0.9 s), so a tween that had survived would have logged
  // its completion by now.
  Run(1.5f);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, KillTargetStopsOnlyThatTargetsTweens) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  DOScale(a->GetTransform(), 2.0f, 1);
  DOScale(a->GetTransform(), 2.0f, 1);
  Tween kept = DOScale(b->GetTransform(), 2.0f, 1);
  // Tweens are matched by the address of the Transform they were made for; the one on `b` is
  // untouched.
  EXPECT_EQ(Tweens::KillTarget(&a->GetTransform()), 2);
  EXPECT_TRUE(kept.IsActive());
}

TEST_F(TweenFixture, CallbacksMayMakeAndKillTweensSafely) {
  // Both handles start empty. The lambda captures them by reference, so it can use `self`, which
  // is assigned only after the lambda is built, and can test `made` to create just one tween.
  Tween self;
  Tween made;
  self = FloatTo(1, 0.2f).OnUpdate([&] {
    if (!made)
      made = Tweens::To<float>([] { return 0.0f; }, [&](float) { log.push_back("made.update"); }, 1, 1);
    self.Kill();  // kills itself from inside its own callback
  });
  app.Frame(0.1f);
  EXPECT_FALSE(self.IsActive());
  EXPECT_TRUE(made.IsActive());
  EXPECT_TRUE(log.empty());  // made during the tween pass: starts next frame
  app.Frame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"made.update"}));
}

TEST_F(TweenFixture, GameTimeByDefaultRealTimeOnRequest) {
  float real = 0;
  FloatTo(10, 1).SetEase(Ease::Linear);
  // SetUpdate(true) makes this tween ignore the time scale. With the scale at 0, five frames of
  // 0.1 s still carry it halfway, while the other stays at 0.
  Tweens::To<float>([&] { return real; }, [&](float v) { real = v; }, 10, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(0);
  Run(0.5f);
  Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_NEAR(real, 5, 1e-3f);
}

TEST_F(TweenFixture, PauseRestartAndCompleteOnAHandle) {
  // Without this the tween would be removed on completion, and the Restart below would have
  // nothing to act on.
  Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetAutoKill(false);
  Run(0.5f);
  t.Pause();
  Run(0.5f);
  EXPECT_NEAR(value, 5, 1e-3f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  // Complete and Restart both write the value at once: 10 and then 0 are read with no frame in
  // between.
  t.Complete();
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_TRUE(t.IsActive());  // auto-kill off: stays until killed
  t.Restart();
  EXPECT_FLOAT_EQ(value, 0);
  Run(0.5f);
  EXPECT_NEAR(value, 5, 1e-3f);
}

TEST_F(TweenFixture, Int64AndColourValues) {
  // A float near this size can only move in steps of 65,536, so interpolating in float would lose
  // the whole change of 100. Halfway must be exactly 50 more.
  int64_t gold = 1'000'000'000'000;
  Tweens::To<int64_t>([&] { return gold; }, [&](int64_t v) { gold = v; }, 1'000'000'000'100, 0.8f)
      .SetEase(Ease::Linear);
  glm::vec4 colour(1, 1, 1, 0);
  Tweens::To<glm::vec4>([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1, 0, 0, 1), 0.8f)
      .SetEase(Ease::Linear);
  Run(0.4f);
  EXPECT_EQ(gold, 1'000'000'000'050);
  EXPECT_NEAR(colour.w, 0.5f, 1e-4f);
  EXPECT_NEAR(colour.y, 0.5f, 1e-4f);
}

TEST_F(TweenFixture, TransformShortcuts) {
  GameObject* go = GameObject::Create("t");
  Transform& tr = go->GetTransform();
  tr.SetLocalPosition({1, 2, 3});
  DOLocalMoveY(tr, 10, 1).SetEase(Ease::Linear);
  // Adds a full turn to the current rotation. As an absolute target, 360 degrees would equal the
  // start and nothing would move.
  DOLocalRotate(tr, {0, 360, 0}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  Run(0.5f);
  tr.SetLocalPosition({7, tr.LocalPosition().y, 3});  // other axes stay free while y moves
  // At 0.75 s y is 2 + 8 * 0.75 = 8. A tween that wrote the whole position would have put x back
  // to 1.
  app.Frame(0.25f);
  EXPECT_NEAR(tr.LocalPosition().x, 7, 1e-4f);
  EXPECT_NEAR(tr.LocalPosition().y, 2 + 8 * 0.75f, 1e-3f);
  EXPECT_NEAR(tr.Forward().x, -1, 1e-3f);  // 270 degrees round: facing -x
  app.Frame(0.25f);
  EXPECT_NEAR(tr.Forward().z, 1, 1e-3f);  // a whole turn, back to +z

  // Uses the default ease, which does not matter here because only the end pose is checked: 90
  // degrees of yaw faces +x.
  DORotate(tr, {0, 90, 0}, 0.5f);
  Run(0.5f);
  EXPECT_NEAR(tr.Forward().x, 1, 1e-3f);
}

}  // namespace
