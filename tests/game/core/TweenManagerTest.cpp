// The standard pulse, pop and grow-and-settle animations through the frame loop.
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "game/core/TweenManager.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

// Each animation is started on one icon, the loop is run past or part-way through its duration,
// and the scale is read back. The tween's id tells whether it is still running. Ids come from
// IdOf(t) unless the caller passes one.
struct Anims : coretest::LoopFixture {
  engine::Transform& t = engine::GameObject::Create("icon")->GetTransform();
  float Scale() const { return t.LocalScale().x; }
};

TEST_F(Anims, LoopingPulseRunsUntilItsIdIsKilled) {
  TweenManager::PlayBreatheAnim(t, 1.5f, 1.0f, 0.2f, true);
  float biggest = 0;
  for (int i = 0; i < 100; ++i) {  // 2 s: five cycles of 0.4 s
    app.Frame();
    biggest = std::max(biggest, Scale());
  }
  // The scale is sampled once a frame and may miss the exact peak, hence the tolerance.
  EXPECT_NEAR(biggest, 1.5f, 0.05f);
  EXPECT_TRUE(engine::Tweens::IsTweening(TweenManager::IdOf(t)));

  Frames(5);  // part-way into a cycle
  float reached = Scale();
  EXPECT_GT(engine::Tweens::Kill(TweenManager::IdOf(t)), 0);
  Frames(30);
  EXPECT_FLOAT_EQ(Scale(), reached);  // left where it was
  EXPECT_FALSE(engine::Tweens::IsTweening(TweenManager::IdOf(t)));
}

TEST_F(Anims, OneShotPulseEndsAtTheSmallFactor) {
  TweenManager::PlayBreatheAnim(t, 2.0f, 0.2f, 1.0f, 0.3f, false);  // 2 in 0.2 s, then 1 in 0.3 s
  float biggest = 0;
  // 0.8 s, well past the 0.5 s the pulse takes.
  for (int i = 0; i < 40; ++i) {
    app.Frame();
    biggest = std::max(biggest, Scale());
  }
  EXPECT_NEAR(biggest, 2.0f, 0.01f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(engine::Tweens::IsTweening(TweenManager::IdOf(t)));
}

TEST_F(Anims, TipPopsThenCallsBackAfterItsThreeSteps) {
  int called = 0;
  TweenManager::PlayTipTextAnimTwo(t, [&] { ++called; });
  Frames(55);  // 1.1 s of the 1.2 s
  EXPECT_EQ(called, 0);
  // 1.3 s in total, past the end of the third step.
  Frames(10);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(Anims, GrowAndSettleCarriesTheGivenId) {
  TweenManager::PlayScaleBigSmall(t, 1.2f, 1.1f, 0.2f, 0.05f, 77);
  app.Frame();
  EXPECT_TRUE(engine::Tweens::IsTweening(77));
  // With the frame above, 0.42 s against 0.25 s for both steps, so the scale rests at the second
  // factor.
  Frames(20);
  EXPECT_FLOAT_EQ(Scale(), 1.1f);
  EXPECT_FALSE(engine::Tweens::IsTweening(77));
}

}  // namespace
