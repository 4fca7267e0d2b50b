// Layout rectangles under a root canvas: anchors, pivot, offsets, world corners, the scaler.
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

using engine::CanvasScaler;
using engine::GameObject;
using engine::RectTransform;
using engine::Screen;
using test::UiFixture;

namespace {

// Allows a thousandth of a unit, because anchors, pivots and scale factors go through float
// arithmetic that need not come out exact. Tests that want an exact result use EXPECT_EQ instead.
void ExpectVec2(glm::vec2 got, glm::vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, PointAnchorsPlaceThePivotRelativeToTheAnchor) {
  GameObject* canvas = MakeCanvas();
  // Anchored to the parent's upper-right corner, pivot at its own upper-right.
  GameObject* go = MakeRect("badge", canvas, {100, 40});
  // Both anchors at (1, 1) put the reference point at the canvas corner (720, 1280). The anchored
  // position moves the pivot from there to (710, 1260), and since the pivot is the rectangle's own
  // upper right, the 100x40 body extends left and down to (610, 1220).
  RectTransform* r = Rect(go);
  r->SetAnchors({1, 1}, {1, 1});
  r->SetPivot({1, 1});
  r->SetAnchoredPosition({-10, -20});
  auto c = r->GetWorldCorners();
  ExpectVec2(glm::vec2(c[0]), {720 - 10 - 100, 1280 - 20 - 40});
  ExpectVec2(glm::vec2(c[2]), {710, 1260});
  // GetRect is relative to the pivot, so a pivot at (1, 1) makes the lower-left corner minus the
  // whole size.
  ExpectVec2(r->GetRect().position, {-100, -40});
  // The offsets run from the anchor to the rectangle's corners: -10 - 100 = -110 and -20 - 40 =
  // -60 for the lower left.
  ExpectVec2(r->OffsetMin(), {-110, -60});
  ExpectVec2(r->OffsetMax(), {-10, -20});
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentAndOffsets) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeRect("panel", canvas, {400, 600});
  GameObject* fill = MakeRect("fill", panel, {0, 0});
  RectTransform* r = Rect(fill);
  // With the anchors on opposite corners of the parent, the offsets become margins: 10 and 20 in
  // from the lower left, 30 and 40 in from the upper right.
  r->SetAnchors({0, 0}, {1, 1});
  r->SetOffsetMin({10, 20});
  r->SetOffsetMax({-30, -40});
  ExpectVec2(r->GetRect().size, {400 - 40, 600 - 60});
  // The size delta is offsetMax - offsetMin, (-30 - 10, -40 - 20). It is added to the parent's
  // size, hence the negative values for a child smaller than its parent.
  ExpectVec2(r->SizeDelta(), {-40, -60});
  auto c = r->GetWorldCorners();
  // The 400x600 panel is centred on (360, 640), so it spans 160 to 560 across and 340 to 940 up.
  ExpectVec2(glm::vec2(c[0]), {160 + 10, 340 + 20});
  ExpectVec2(glm::vec2(c[2]), {560 - 30, 940 - 40});

  // Growing the parent moves and grows the stretched child with it.
  Rect(panel)->SetSizeDelta({500, 600});
  ExpectVec2(r->GetRect().size, {500 - 40, 600 - 60});
  // The panel grows around its centre, so its left edge moves from 160 to 360 - 250 = 110.
  ExpectVec2(glm::vec2(r->GetWorldCorners()[0]), {110 + 10, 340 + 20});
  // Offsets set to zero fill the parent exactly.
  r->SetOffsetMin({0, 0});
  r->SetOffsetMax({0, 0});
  ExpectVec2(glm::vec2(r->GetWorldCorners()[2]), {610, 940});
}

TEST_F(RectTransformTest, AnchoredPositionSurvivesParentResizeAndAbsorbsDirectLocalMoves) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeRect("panel", canvas, {400, 400});
  GameObject* child = MakeRect("child", panel, {10, 10}, {5, 0});
  RectTransform* r = Rect(child);
  // Changing the anchors keeps the anchored position of (5, 0) and recomputes the local one. Local
  // positions count from the parent's centre, where the left edge is at -200.
  r->SetAnchors({0, 0.5f}, {0, 0.5f});  // left edge
  EXPECT_FLOAT_EQ(r->LocalPosition().x, -200 + 5);
  Rect(panel)->SetSizeDelta({600, 400});
  EXPECT_FLOAT_EQ(r->LocalPosition().x, -300 + 5);
  ExpectVec2(r->AnchoredPosition(), {5, 0});
  // A direct local move is taken back into the anchored position: the anchor is at x = -300 after
  // the resize, so -250 reads as 50.
  r->SetLocalPosition({-250, 7, 3});
  ExpectVec2(r->AnchoredPosition(), {50, 7});
  EXPECT_FLOAT_EQ(r->AnchoredPosition3D().z, 3);
  r->SetAnchoredPosition3D({0, 0, -100});
  EXPECT_EQ(r->LocalPosition(), glm::vec3(-300, 0, -100));
}

// The factor is (w/720)^(1-match) * (h/1280)^match. For 1080x1280 at 0.5 that is sqrt(1.5 * 1) =
// 1.2247449, where a plain average would give 1.25.
TEST_F(RectTransformTest, ScalerBlendsWidthAndHeightInLogSpace) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {
      {720, 1280, 0, 1.0f},           {1440, 2560, 1, 2.0f},   {1080, 1280, 0, 1.5f}, {1080, 1280, 1, 1.0f},
      {1080, 1280, 0.5f, 1.2247449f}, {1080, 2400, 1, 1.875f}, {1080, 2400, 0, 1.5f},
  };
  GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    // One canvas serves all the cases, so its scale has to follow both the screen size and this
    // direct field write without an explicit layout call.
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->GetComponent<engine::Canvas>()->ScaleFactor(), c.scale, 1e-4f);
    // The canvas covers the screen in canvas units of 1/scale pixels.
    auto corners = Rect(canvas)->GetWorldCorners();
    // World corners are in pixels while GetRect is in canvas units: at 1440x2560 and scale 2 the
    // corner is (1440, 2560) but the size is 720x1280.
    ExpectVec2(glm::vec2(corners[2]), {c.w, c.h});
    ExpectVec2(Rect(canvas)->GetRect().size, glm::vec2(c.w, c.h) / c.scale);
  }
}

TEST_F(RectTransformTest, ScreenPointToLocalPointOnAScaledCanvas) {
  // Both sides double, so the scale is 2 for any match value. The rectangle's centre, 50 units
  // right of the middle, lies at 720 + 100 pixels, and 20 pixels further is 10 local units.
  Screen::SetSize(1440, 2560);
  GameObject* canvas = MakeCanvas();
  GameObject* go = MakeRect("r", canvas, {100, 100}, {50, 0});
  glm::vec2 local;
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *Rect(go), {720 + 100 + 20, 1280}, nullptr, local));
  ExpectVec2(local, {10, 0});
  // Half the width is 50 units, or 100 pixels, so 98 pixels from the centre is inside and 102 is
  // outside.
  EXPECT_TRUE(
      engine::RectTransformUtility::RectangleContainsScreenPoint(*Rect(go), {720 + 100 + 98, 1280}, nullptr));
  EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(*Rect(go), {720 + 100 + 102, 1280},
                                                                          nullptr));
}

// Reads the size inside the callback, which shows whether the new layout is already in place when
// handlers run. The cast needs the component to sit on an object with a RectTransform.
struct SizeWatcher : engine::Behaviour, engine::IRectDimensionsChangeHandler {
  int calls = 0;
  glm::vec2 seen{0.0f};
  void OnRectTransformDimensionsChange() override {
    ++calls;
    seen = static_cast<RectTransform&>(GetTransform()).GetRect().size;
  }
};

TEST_F(RectTransformTest, SizeChangesReachHandlersOnceTheLayoutStepEnds) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeRect("panel", canvas, {200, 200});
  GameObject* fill = MakeRect("fill", panel, {0, 0});
  Rect(fill)->SetAnchors({0, 0}, {1, 1});
  // Added after the anchors are set, so the resize they cause is not counted.
  auto* watcher = fill->AddComponent<SizeWatcher>();
  Rect(panel)->SetAnchoredPosition({30, 30});  // moving is no resize
  EXPECT_EQ(watcher->calls, 0);
  Rect(panel)->SetSizeDelta({300, 200});
  EXPECT_EQ(watcher->calls, 1);
  EXPECT_EQ(watcher->seen, glm::vec2(300, 200));
  // A new screen size arrives with the next layout of the canvas.
  Rect(panel)->SetAnchors({0, 0}, {1, 1});
  Rect(panel)->SetSizeDelta({0, 0});
  // Re-anchoring the panel may have resized the child, so the count starts again here.
  watcher->calls = 0;
  Screen::SetSize(1080, 1280);
  // Matching the height gives 1280 / 1280 = 1, so the stretched panel and its child measure the
  // full 1080x1280 units.
  canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
  Rect(fill)->UpdateLayout();
  EXPECT_EQ(watcher->calls, 1);
  EXPECT_EQ(watcher->seen, glm::vec2(1080, 1280));
}

TEST_F(RectTransformTest, SetNativeSizeAndPreserveAspect) {
  GameObject* canvas = MakeCanvas();
  auto* image = MakeImage("img", canvas, {300, 300});
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->size = {200, 100};
  image->sprite = sprite;
  image->preserveAspect = true;
  // The 2:1 sprite fits a 300x300 square at full width and half height. The 150 units of height
  // are centred, so y starts at -75.
  engine::UiRect drawn = image->DrawRect(Rect(&image->GetGameObject())->GetRect());
  ExpectVec2(drawn.size, {300, 150});
  ExpectVec2(drawn.position, {-150, -75});
  image->SetNativeSize();
  ExpectVec2(Rect(&image->GetGameObject())->GetRect().size, {200, 100});
}

}  // namespace
