// Named state animations on a screen object, played through the frame loop.
#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Animator;
using engine::AnimProperty;
using engine::AnimState;
using engine::GameObject;
using test::UiFixture;

namespace {

using AnimatorTest = UiFixture;

// The animator sits on the screen object and its tracks address the panel by child name. Play
// applies the first keys directly, and frames then advance the state until it ends.
TEST_F(AnimatorTest, PlaysANamedStateOnChildrenAndReportsProgress) {
  GameObject* canvas = MakeCanvas();
  GameObject* screen = MakeRect("UISettle", canvas, {720, 1280});
  GameObject* panel = MakeRect("VicPanel", screen, {400, 400});
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  auto* animator = screen->AddComponent<Animator>();
  AnimState vic{
      "Vic",
      0.0f,
      false,
      {{"VicPanel", AnimProperty::LocalScale, {{0.0f, glm::vec3(0.5f)}, {0.5f, glm::vec3(1.0f)}}},
       {"VicPanel", AnimProperty::CanvasGroupAlpha, {{0.0f, glm::vec3(0.0f)}, {0.2f, glm::vec3(1.0f)}}},
       {"VicPanel", AnimProperty::AnchoredPosition, {{0.0f, {0, -100, 0}}, {1.0f, {0, 0, 0}}}}}};
  animator->AddState(vic);
  animator->AddState(AnimState{"Fail", 0.0f, false, {}});

  // An unknown name is refused with false and starts nothing.
  EXPECT_FALSE(animator->Play("Nope"));
  EXPECT_FALSE(animator->IsPlaying());
  ASSERT_TRUE(animator->Play("Vic"));
  EXPECT_EQ(panel->GetTransform().LocalScale(), glm::vec3(0.5f));  // the first key applies at once
  EXPECT_EQ(group->alpha, 0.0f);
  for (int i = 0; i < 10; ++i) app.Frame();  // 0.2 s
  EXPECT_TRUE(animator->IsPlaying("Vic"));
  // After 0.2 s progress is 0.2, so the state lasts 1 s, the time of the last key in its longest
  // track.
  EXPECT_NEAR(animator->NormalizedTime(), 0.2f, 1e-4f);
  // Scale is 0.2 / 0.5 = 0.4 of the way from 0.5 to 1, which is 0.7. Alpha has just reached its
  // last key, and y is -100 + 0.2 * 100 = -80.
  EXPECT_NEAR(panel->GetTransform().LocalScale().x, 0.7f, 1e-4f);
  EXPECT_NEAR(group->alpha, 1.0f, 1e-5f);
  EXPECT_NEAR(Rect(panel)->AnchoredPosition().y, -80.0f, 1e-3f);
  // 70 frames make 1.4 s, well past the end. The final key values stay applied after playing
  // stops.
  for (int i = 0; i < 60; ++i) app.Frame();
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_GE(animator->NormalizedTime(), 1.0f);
  EXPECT_EQ(Rect(panel)->AnchoredPosition(), glm::vec2(0.0f));
  EXPECT_EQ(panel->GetTransform().LocalScale(), glm::vec3(1.0f));
}

}  // namespace
