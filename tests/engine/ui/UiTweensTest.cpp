// UI tween shortcuts through the frame loop (50 fps: 0.02 s a frame).
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using UiTweensTest = test::UiFixture;

TEST_F(UiTweensTest, AnchorFillFadeAndTextRevealReachTheirValues) {
  engine::GameObject* canvas = MakeCanvas();
  auto* image = MakeImage("bar", canvas, {100, 20});
  engine::RectTransform* rect = Rect(&image->GetGameObject());
  auto* group = canvas->AddComponent<engine::CanvasGroup>();
  auto* text = MakeRect("tip", canvas, {300, 40})->AddComponent<engine::Text>();
  image->SetFillAmount(0.0f);
  // Linear easing makes value progress equal to time progress: 10 frames of 0.02 s are half of 0.4
  // s, so each value should be halfway.
  engine::DOAnchorPos(*rect, {100, -50}, 0.4f).SetEase(engine::Ease::Linear);
  engine::DOFillAmount(*image, 1.0f, 0.4f).SetEase(engine::Ease::Linear);
  engine::DOFade(*group, 0.0f, 0.4f).SetEase(engine::Ease::Linear);
  // The colour tags do not count as characters, which leaves four to reveal.
  engine::DOText(*text, "<color=#ff0000>危险</color>!!", 0.4f).SetEase(engine::Ease::Linear);
  for (int i = 0; i < 10; ++i) app.Frame();  // 0.2 s
  EXPECT_NEAR(rect->AnchoredPosition().x, 50.0f, 1.0f);
  EXPECT_NEAR(image->FillAmount(), 0.5f, 0.03f);
  EXPECT_NEAR(group->alpha, 0.5f, 0.03f);
  app.Frame();
  app.Frame();  // about 0.55 of 4 characters: two shown
  auto runs = text->Runs();
  // Both characters shown so far lie inside the colour tag, so there is one red run and none yet
  // for the exclamation marks.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "危险");
  EXPECT_EQ(runs[0].color, glm::vec4(1, 0, 0, 1));
  // 25 frames make 0.5 s, past the end of the tweens, so the final values are compared exactly.
  for (int i = 0; i < 13; ++i) app.Frame();
  EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(100, -50));
  EXPECT_EQ(image->FillAmount(), 1.0f);
  EXPECT_EQ(group->alpha, 0.0f);
  // A finished reveal leaves -1 here, not the character count of 4.
  EXPECT_EQ(text->VisibleCharacters(), -1);
}

TEST_F(UiTweensTest, DestroyedTargetDropsItsTween) {
  engine::GameObject* canvas = MakeCanvas();
  auto* image = MakeImage("bar", canvas, {100, 20});
  // The tween would last 50 frames. Its target goes after the first, and the 60 that follow run
  // past the planned end, so the test passes by getting through them.
  engine::DOFillAmount(*image, 0.0f, 1.0f);
  app.Frame();
  engine::Destroy(&image->GetGameObject());
  for (int i = 0; i < 60; ++i) app.Frame();  // no write into the destroyed image
  SUCCEED();
}

}  // namespace
