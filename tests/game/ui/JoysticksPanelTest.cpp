// The virtual joystick driven by a finger: direction, deflection, begin / end, fixed
// and floating.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Empty4Raycast.h"
#include "game/ui/JoysticksPanel.h"
#include "tests/game/ui/UiTestSupport.h"

using engine::GameObject;
using uitest::MakeRect;
using uitest::Rect;

namespace {

// Builds one joystick under a full-screen panel and records what it reports. Angles and begin/end
// flags go to lists of their own, while every callback also adds its name to order, so a test can
// check the sequence across callbacks.
struct JoystickTest : uitest::UiTest {
  std::vector<float> angles;
  std::vector<bool> begins;
  std::vector<std::string> order;
  GameObject* panel = nullptr;
  GameObject* base = nullptr;
  JoysticksPanel* stick = nullptr;
  // The base (200 wide, so the knob travels 100) rests 400 below the screen's centre.
  const glm::vec2 rest{360.0f, 240.0f};

  // Built as a template is: the components wake once the tree and its values are in place.
  // Tracker and knob sit inside the base, or beside it under the panel.
  void Build(bool floating, bool siblings = false) {
    // Between the Begin and End calls the components do not wake, so the rects, isMove and the
    // callbacks can be assigned after AddComponent and are still there when the joystick first
    // looks at them.
    engine::Scene::Current().BeginConstruction();
    panel = MakeRect("Panel", canvas, {0, 0});
    // Anchors at opposite corners with zero size stretch the panel over the canvas, so a press far
    // from the base still lands on it.
    Rect(panel)->SetAnchors({0, 0}, {1, 1});
    panel->AddComponent<TarvoBasic::UI::Empty4Raycast>();
    base = MakeRect("Joystick", panel, {200, 200}, {0, -400});
    base->AddComponent<engine::Image>();
    GameObject* holder = siblings ? panel : base;
    // Beside the base, the tracker and knob need the base's own offset of -400. Inside it, zero is
    // already the centre. Both layouts therefore start with the knob centred on the base.
    glm::vec2 at = siblings ? glm::vec2(0, -400) : glm::vec2(0);
    GameObject* tracker = MakeRect("Tracker", holder, {0, 0}, at);
    GameObject* knob = MakeRect("Knob", holder, {80, 80}, at);
    // The knob lies over the centre of the base, where the presses land. It must not catch them in
    // place of what is beneath it.
    knob->AddComponent<engine::Image>()->raycastTarget = false;
    stick = base->AddComponent<JoysticksPanel>();
    stick->isMove = floating;
    stick->handlerbarRect = Rect(tracker);
    stick->barRect = Rect(knob);
    stick->UpdateAngle = [this](float a) { angles.push_back(a), order.push_back("angle"); };
    stick->UpdateVertical = [this](float) { order.push_back("vertical"); };
    stick->UpdateHorizontal = [this](float) { order.push_back("horizontal"); };
    stick->BeginJoysticks = [this](bool b) { begins.push_back(b), order.push_back(b ? "begin" : "end"); };
    engine::Scene::Current().EndConstruction();
    app.Frame();
  }
  // The knob relative to the base.
  glm::vec2 Knob() const {
    glm::vec2 knob(stick->barRect->LocalPosition());
    // Under the base, the knob's local position is already the wanted offset. As a sibling it
    // shares the panel's space, so the base's position has to be subtracted first.
    return stick->barRect->Parent() == &base->GetTransform()
               ? knob
               : knob - glm::vec2(base->GetTransform().LocalPosition());
  }
};

TEST_F(JoystickTest, DirectionIsClockwiseFromUpFromTheSecondDragEventOn) {
  Build(false);
  struct Case {
    // Screen y grows upwards, so (0, 1) is up and gives 0, and (1, 0) is right and gives 90. The
    // cases on the left check that the result wraps to 270 or 225 instead of going negative.
    glm::vec2 dir;
    float angle;
  } cases[] = {{{1, 0}, 90}, {{-1, 0}, 270}, {{0, -1}, 180}, {{0, 1}, 0}, {{1, 1}, 45}, {{-1, -1}, 225}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    angles.clear();
    Down(rest);
    Slide(rest, rest + glm::normalize(c.dir) * 60.0f, 3);
    // Three slide steps give three angle reports. The first is counted but its value is left
    // unchecked, since the direction holds only from the second event on.
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[1], c.angle, 1e-3);
    EXPECT_NEAR(angles[2], c.angle, 1e-3);
    EXPECT_NEAR(stick->Angle(), c.angle, 1e-3);
    EXPECT_GE(stick->Angle(), 0.0f);
    EXPECT_LT(stick->Angle(), 360.0f);
    // The knob follows the finger inside the rim.
    EXPECT_NEAR(glm::length(Knob()), 60.0f, 1e-3);
    // Deflection is the knob's offset divided by its travel of 100, so a 60 pixel drag gives 0.6
    // in total. For the (1, 1) case each axis reads about 0.707 * 0.6 = 0.424.
    EXPECT_NEAR(stick->Horizontal(), glm::normalize(c.dir).x * 0.6f, 1e-3);
    EXPECT_NEAR(stick->Vertical(), glm::normalize(c.dir).y * 0.6f, 1e-3);
    // The release puts the knob back in the centre, so the next direction starts from rest.
    Up(rest + glm::normalize(c.dir) * 60.0f);
  }
}

TEST_F(JoystickTest, FarDragKeepsTheKnobOnTheRim) {
  Build(false, true);
  Down(rest);
  // The offset (300, 400) is 500 long, five times the travel. Scaled back to the rim it is (60,
  // 80), so horizontal is 0.6, vertical 0.8, and their squares add up to 1.
  Slide(rest, rest + glm::vec2(300, 400), 4);
  EXPECT_NEAR(glm::length(Knob()), 100.0f, 1e-3);
  float h = stick->Horizontal(), v = stick->Vertical();
  EXPECT_NEAR(h * h + v * v, 1.0f, 1e-5);
  // The arguments are x first, then y, which turns the usual angle from the x axis into a
  // clockwise angle from up: here about 36.87 degrees.
  EXPECT_NEAR(stick->Angle(), glm::degrees(std::atan2(300.0f, 400.0f)), 1e-3);
  Up(rest + glm::vec2(300, 400));
  EXPECT_EQ(Knob(), glm::vec2(0.0f));  // back on the base
}

TEST_F(JoystickTest, LiftingReportsNoDeflectionAndEndButNoNewAngle) {
  Build(false);
  Down(rest);
  Slide(rest, rest + glm::vec2(80, 0), 2);
  // Drops the names recorded by the press and the drag, so what remains is the release alone: both
  // axes are reported before the end, and no angle comes with them.
  order.clear();
  Up(rest + glm::vec2(80, 0));
  EXPECT_EQ(order, (std::vector<std::string>{"vertical", "horizontal", "end"}));
  EXPECT_EQ(begins, (std::vector<bool>{true, false}));
  EXPECT_EQ(stick->Horizontal(), 0.0f);
  EXPECT_EQ(stick->Vertical(), 0.0f);
  EXPECT_NEAR(stick->Angle(), 90.0f, 1e-3);  // the last angle stays
  EXPECT_EQ(Knob(), glm::vec2(0.0f));
  EXPECT_EQ(glm::vec2(stick->handlerbarRect->LocalPosition()), glm::vec2(0.0f));
}

TEST_F(JoystickTest, FixedJoystickIgnoresDragsElsewhereOnThePanel) {
  Build(false);
  // 600 above the rest point is well outside the base, which reaches only 100 from its centre, but
  // still on the panel, so the press does reach something that could pass it on.
  Down(rest + glm::vec2(0, 600));
  Slide(rest + glm::vec2(0, 600), rest + glm::vec2(100, 600), 3);
  Up(rest + glm::vec2(100, 600));
  EXPECT_TRUE(begins.empty());
  EXPECT_TRUE(angles.empty());
}

TEST_F(JoystickTest, FloatingJoystickJumpsToTheFingerAndReturnsToRest) {
  Build(true);
  const glm::vec2 press{200.0f, 900.0f};
  Down(press);
  Slide(press, press + glm::vec2(0, -60), 3);
  EXPECT_TRUE(stick->isEnter);
  EXPECT_EQ(begins, (std::vector<bool>{true}));
  // The base is anchored to the canvas centre, so the screen point is converted by subtracting
  // kCentre: (200, 900) - (360, 640) = (-160, 260). It stays where the finger went down and does
  // not follow the slide.
  EXPECT_EQ(Rect(base)->AnchoredPosition(), press - kCentre);
  EXPECT_NEAR(stick->Angle(), 180.0f, 1e-3);
  EXPECT_NEAR(stick->Vertical(), -0.6f, 1e-3);

  Up(press + glm::vec2(0, -60));
  EXPECT_FALSE(stick->isEnter);
  EXPECT_EQ(begins, (std::vector<bool>{true, false}));
  EXPECT_EQ(Rect(base)->AnchoredPosition(), glm::vec2(0, -400));
  EXPECT_EQ(Knob(), glm::vec2(0.0f));

  // Disabled, it no longer listens to the panel.
  stick->SetEnabled(false);
  Down(press);
  Slide(press, press + glm::vec2(50, 0), 2);
  Up(press + glm::vec2(50, 0));
  // Still the begin and end of the earlier press. The three calls above added nothing.
  EXPECT_EQ(begins.size(), 2u);
}

}  // namespace
