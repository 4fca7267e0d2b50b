// A screen-space-camera canvas: placed in front of its camera, hit-tested through it.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

using engine::GameObject;
using engine::PointerPhase;
using test::UiFixture;

namespace {

using CameraCanvasTest = UiFixture;

TEST_F(CameraCanvasTest, CanvasFillsTheViewAtItsPlaneDistanceAndTakesTaps) {
  auto* camGo = GameObject::Create("UICam");
  camGo->GetTransform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<engine::Camera>();
  GameObject* canvasGo = MakeCanvas();
  auto* canvas = canvasGo->GetComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 100;
  auto* image = MakeImage("button", canvasGo, {100, 100});
  int clicks = 0;
  image->GetGameObject().AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });

  auto corners = Rect(&image->GetGameObject())->GetWorldCorners();
  // The camera stands at z = -10 and the plane lies 100 in front of it, so the canvas ends up at z
  // = 90.
  EXPECT_NEAR(corners[0].z, 90.0f, 1e-3f);
  // The canvas fills the view, so one canvas unit is one pixel. The corner of the 100 px button
  // lies 50 below and left of the centre (360, 640), at (310, 590).
  glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  EXPECT_NEAR(screen.x, 310.0f, 0.05f);
  EXPECT_NEAR(screen.y, 590.0f, 0.05f);

  // 45 px from the centre is inside the button's half size of 50, while the 55 px of the next tap
  // is outside and leaves the count alone.
  Tap({360 + 45, 640 - 45});
  EXPECT_EQ(clicks, 1);
  Tap({360 + 55, 640});
  EXPECT_EQ(clicks, 1);
  glm::vec2 local;
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*Rect(&image->GetGameObject()),
                                                                               {370, 660}, cam, local));
  // (370, 660) less the centre (360, 640) is (10, 20) in the button's own space, whatever the
  // plane distance.
  EXPECT_NEAR(local.x, 10.0f, 1e-2f);
  EXPECT_NEAR(local.y, 20.0f, 1e-2f);
}

}  // namespace
