// Pointer events driven as a finger would: pushed input, then a frame.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/Probe.h"

using engine::Button;
using engine::GameObject;
using engine::PointerEventData;
using engine::PointerPhase;
using test::Journal;
using test::UiFixture;

namespace {

// Handles the whole set of pointer and drag events and writes each to a journal as "tag.Event", so
// a test can check who received what and in which order. Because it handles them all, an event
// that bubbles up to it stops there.
class PointerProbe : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerClickHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  PointerProbe(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void OnPointerDown(PointerEventData&) override { j_.Add(tag_ + ".Down"); }
  void OnPointerUp(PointerEventData&) override { j_.Add(tag_ + ".Up"); }
  void OnPointerEnter(PointerEventData&) override { j_.Add(tag_ + ".Enter"); }
  void OnPointerExit(PointerEventData&) override { j_.Add(tag_ + ".Exit"); }
  void OnPointerClick(PointerEventData&) override { j_.Add(tag_ + ".Click"); }
  void OnBeginDrag(PointerEventData&) override { j_.Add(tag_ + ".BeginDrag"); }
  void OnDrag(PointerEventData& d) override {
    j_.Add(tag_ + ".Drag");
    // This is the whole travel since the press, not the step since the last move.
    lastDelta = d.position - d.pressPosition;
  }
  void OnEndDrag(PointerEventData&) override { j_.Add(tag_ + ".EndDrag"); }
  glm::vec2 lastDelta{0.0f};

 private:
  // Kept by reference, so the journal must exist whenever an event arrives. In the fixture below
  // the journal is destroyed before the app in its base class, so this class must not write from a
  // destructor or a disable callback.
  Journal& j_;
  std::string tag_;
};

// Adds a journal, a click counter and small builders to the UI fixture. Objects are placed
// relative to the screen centre, and the tests do their sums from there.
struct EventSystemTest : UiFixture {
  Journal j;  // probes journal pointer events only, so the app's tear-down never reaches it
  PointerProbe* Probe(GameObject* go, const std::string& tag) {
    return go->AddComponent<PointerProbe>(j, tag);
  }
  int clicks = 0;
  Button* MakeButton(GameObject* parent, glm::vec2 size, glm::vec2 pos = {0, 0}) {
    auto* image = MakeImage("button", parent, size, pos);
    auto* b = image->GetGameObject().AddComponent<Button>();
    // All buttons made here share one counter, so a test with several of them cannot tell from it
    // which was clicked.
    b->onClick.AddListener([this] { ++clicks; });
    return b;
  }
  // A 200x200 scroll view at the centre with content of `contentSize`.
  engine::ScrollRect* MakeScroll(GameObject* canvas, glm::vec2 contentSize) {
    GameObject* view = MakeRect("view", canvas, {200, 200});
    // The image makes the view itself a raycast target. The content has no graphic of its own, so
    // without it a drag over an empty part would hit nothing.
    view->AddComponent<engine::Image>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = Rect(MakeRect("content", view, contentSize));
    return scroll;
  }
  // The middle of the 720 by 1280 screen, where a rect with no offset is centred.
  const glm::vec2 centre{360, 640};
};

TEST_F(EventSystemTest, TapClicksOnlyAnInteractableButtonUnderTheFinger) {
  GameObject* canvas = MakeCanvas();
  Button* b = MakeButton(canvas, {100, 100});
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  // The button reaches 50 px from its centre, so 60 misses it.
  Tap(centre + glm::vec2(60, 0));  // outside
  EXPECT_EQ(clicks, 1);
  b->SetInteractable(false);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  b->SetInteractable(true);
  // The group sits on the canvas, above the button: a button that is itself interactable is still
  // blocked by a parent group.
  canvas->AddComponent<engine::CanvasGroup>()->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  canvas->GetComponent<engine::CanvasGroup>()->interactable = true;
  // Down on the button, up elsewhere: no click.
  Push(PointerPhase::Down, centre);
  // Down and up are both queued before a single frame, so the frame has to work through them in
  // order and not just look at the last position.
  Push(PointerPhase::Up, centre + glm::vec2(0, 200));
  app.Frame();
  EXPECT_EQ(clicks, 1);
  // A normal tap counts again, so the release elsewhere left no stale press behind.
  Tap(centre);
  EXPECT_EQ(clicks, 2);
  // A touch the system cancels never clicks.
  Push(PointerPhase::Down, centre);
  Push(PointerPhase::Cancel, centre);
  app.Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PressedButtonSwapsItsSpriteWhileHeld) {
  GameObject* canvas = MakeCanvas();
  Button* b = MakeButton(canvas, {100, 100});
  auto* image = b->GetGameObject().GetComponent<engine::Image>();
  // Sprites that carry nothing but a name are enough to tell which one is shown.
  auto named = [](const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
  };
  image->sprite = named("vic");
  b->transition = engine::Selectable::Transition::SpriteSwap;
  b->spriteState.pressed = named("vicP");
  Push(PointerPhase::Down, centre);
  app.Frame();
  // The swap shows in ActiveSprite(), so the plain sprite is there to return to on release.
  EXPECT_EQ(image->ActiveSprite()->name, "vicP");
  Push(PointerPhase::Up, centre);
  app.Frame();
  EXPECT_EQ(image->ActiveSprite()->name, "vic");
  EXPECT_EQ(clicks, 1);
  // Disabled shows the disabled sprite, or the plain one without it.
  b->SetInteractable(false);
  EXPECT_EQ(image->ActiveSprite()->name, "vic");
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndSeeTheTopmostTarget) {
  GameObject* canvas = MakeCanvas();
  GameObject* parent = MakeRect("parent", canvas, {300, 300});
  parent->AddComponent<engine::Image>();
  Probe(parent, "parent");
  MakeImage("icon", parent, {100, 100});  // a raycast target without handlers
  GameObject* over = MakeRect("over", canvas, {100, 100}, {150, 0});
  over->AddComponent<engine::Image>();
  Probe(over, "over");
  Tap(centre);
  // A finger has no hover before it lands or after it lifts, so the enter comes before the down
  // and the exit follows the click. The icon without handlers was hit, and its parent received the
  // events.
  EXPECT_EQ(j.With("parent."), (std::vector<std::string>{"parent.Enter", "parent.Down", "parent.Up",
                                                         "parent.Click", "parent.Exit"}));
  j.Clear();
  // Where both overlap, the later sibling is on top.
  Tap(centre + glm::vec2(120, 0));
  EXPECT_TRUE(j.With("parent.").empty());
  EXPECT_EQ(j.With("over.Click").size(), 1u);
  // A group that does not block lets the pointer through to what lies under it.
  over->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  j.Clear();
  Tap(centre + glm::vec2(120, 0));
  EXPECT_TRUE(j.With("over.").empty());
  EXPECT_EQ(j.With("parent.Click").size(), 1u);
}

TEST_F(EventSystemTest, HigherSortingOrderWinsOnlyWithARaycaster) {
  GameObject* low = MakeCanvas("Low", 0);
  Probe(&MakeImage("a", low, {200, 200})->GetGameObject(), "low");
  GameObject* high = MakeCanvas("High", 10);
  Probe(&MakeImage("b", high, {200, 200})->GetGameObject(), "high");
  // A nested layer that sorts above both but has no raycaster takes no hits.
  GameObject* layer = MakeRect("Layer", low, {720, 1280});
  auto* nested = layer->AddComponent<engine::Canvas>();
  // Without the override the nested canvas would sort with its parent, and its own order of 100
  // would not count.
  nested->overrideSorting = true;
  nested->sortingOrder = 100;
  Probe(&MakeImage("c", layer, {200, 200})->GetGameObject(), "layer");
  // The layer has the highest order but cannot be hit, so the tap goes to the canvas with order 10
  // and not to the one with 0.
  Tap(centre);
  EXPECT_EQ(j.With("high.Click").size(), 1u);
  EXPECT_TRUE(j.With("low.").empty());
  EXPECT_TRUE(j.With("layer.").empty());
  // The raycaster is the one thing changed, and now order 100 beats 10.
  layer->AddComponent<engine::GraphicRaycaster>();
  j.Clear();
  Tap(centre);
  EXPECT_EQ(j.With("layer.Click").size(), 1u);
  EXPECT_TRUE(j.With("high.").empty());
}

TEST_F(EventSystemTest, MouseHoverEntersAndExitsOnlyWhatChanges) {
  GameObject* canvas = MakeCanvas();
  GameObject* a = MakeRect("a", canvas, {100, 100}, {-100, 0});
  a->AddComponent<engine::Image>();
  Probe(a, "a");
  GameObject* b = MakeRect("b", canvas, {100, 100}, {100, 0});
  b->AddComponent<engine::Image>();
  Probe(b, "b");
  GameObject* inner = MakeRect("inner", b, {20, 20});
  inner->AddComponent<engine::Image>();
  Probe(inner, "inner");
  const int mouse = engine::PointerInput::kMouseId;
  // The three moves are handled one by one within the frame. At 130 the mouse is in b but right of
  // inner, which spans 90 to 110. At 100 it is over inner, and b stays entered because it is the
  // parent, so b.Exit must not appear.
  Push(PointerPhase::Move, centre + glm::vec2(-100, 0), mouse);
  Push(PointerPhase::Move, centre + glm::vec2(130, 0), mouse);
  Push(PointerPhase::Move, centre + glm::vec2(100, 0), mouse);
  app.Frame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Enter", "a.Exit", "b.Enter", "inner.Enter"}));
  EXPECT_TRUE(engine::EventSystem::Current()->IsPointerOverGameObject(mouse));
  // This corner is outside everything, so leaving inner also leaves its parent b, once each.
  Push(PointerPhase::Move, {10, 10}, mouse);
  app.Frame();
  EXPECT_EQ(j.With("b.Exit").size(), 1u);
  EXPECT_EQ(j.With("inner.Exit").size(), 1u);
  EXPECT_FALSE(engine::EventSystem::Current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, DragNeedsTheThresholdAndThenCancelsTheClick) {
  GameObject* canvas = MakeCanvas();
  auto* scroll = MakeScroll(canvas, {300, 200});
  GameObject* view = &scroll->GetGameObject();
  GameObject* content = &scroll->content->GetGameObject();
  scroll->vertical = false;
  // Without inertia the content stands exactly where the finger put it, so positions can be
  // compared for equality.
  scroll->inertia = false;
  Probe(view, "view");
  // The presses below land on this button, so the view gets its drag events by bubbling, and the
  // button's click is what a drag has to cancel.
  MakeButton(content, {50, 50});

  // 6 px is under the threshold (10 px at 720x1280): still a click, no drag.
  Push(PointerPhase::Down, centre, 3);
  Push(PointerPhase::Move, centre + glm::vec2(6, 0), 3);
  Push(PointerPhase::Up, centre + glm::vec2(6, 0), 3);
  app.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(j.With("view.BeginDrag").empty());

  Push(PointerPhase::Down, centre, 3);
  app.Frame();
  Push(PointerPhase::Move, centre + glm::vec2(-30, 5), 3);
  app.Frame();
  EXPECT_EQ(j.With("view.BeginDrag").size(), 1u);
  // The content follows the full 30 px since the press, with no threshold subtracted.
  EXPECT_EQ(Rect(content)->AnchoredPosition(), glm::vec2(-30, 0));  // vertical is off
  // Dragged far, the content stops where its edge meets the viewport's.
  Push(PointerPhase::Move, centre + glm::vec2(-500, 0), 3);
  Push(PointerPhase::Up, centre + glm::vec2(-500, 0), 3);
  app.Frame();
  // Content 300 wide in a view of 200 can move (300 - 200) / 2 = 50 either way.
  EXPECT_EQ(Rect(content)->AnchoredPosition(), glm::vec2(-50, 0));
  // Press and release both belong to pointer 3, but the count is still 1 from the first tap
  // because the drag took over.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(j.With("view.EndDrag").size(), 1u);

  // On a screen twice as large the threshold doubles.
  engine::Screen::SetSize(1440, 2560);
  EXPECT_FLOAT_EQ(engine::EventSystem::Current()->DragThresholdPixels(), 20.0f);
}

TEST_F(EventSystemTest, MaskedContentOutsideTheViewportTakesNoHits) {
  GameObject* canvas = MakeCanvas();
  auto* scroll = MakeScroll(canvas, {600, 200});
  scroll->GetGameObject().AddComponent<engine::RectMask2D>();
  GameObject* content = &scroll->content->GetGameObject();
  MakeButton(content, {50, 50}, {200, 0});  // beyond the viewport's right edge
  // The viewport ends 100 px right of the centre and the button spans 175 to 225, so the tap is
  // right on the button but in its hidden part.
  Tap(centre + glm::vec2(200, 0));
  EXPECT_EQ(clicks, 0);
  // 200 is just the furthest this content can go, (600 - 200) / 2, and it brings the button to the
  // centre.
  scroll->SetContentAnchoredPosition({-200, 0});  // scrolled into view
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  auto layers = engine::UiDrawList::Build();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_FALSE(layers[0].items[0].clipped);  // the viewport itself
  EXPECT_TRUE(layers[0].items.back().clipped);
  // The clip rect is the viewport: its lower left corner is the centre less 100, (260, 540).
  EXPECT_EQ(layers[0].items.back().clipCorners[0], glm::vec3(260, 540, 0));
}

TEST_F(EventSystemTest, ReleasedInertiaKeepsMovingAndClamps) {
  GameObject* canvas = MakeCanvas();
  auto* scroll = MakeScroll(canvas, {200, 1000});
  GameObject* content = &scroll->content->GetGameObject();
  scroll->horizontal = false;
  Push(PointerPhase::Down, centre);
  app.Frame();
  for (int i = 1; i <= 5; ++i) {
    // 20 px per frame of 0.02 s is about 1000 px/s, and the first step is already over the 10 px
    // drag threshold. The check on the speed below asks for far less, leaving room for smoothing.
    Push(PointerPhase::Move, centre + glm::vec2(0, 20.0f * i));
    app.Frame();
  }
  Push(PointerPhase::Up, centre + glm::vec2(0, 100));
  app.Frame();
  float released = Rect(content)->AnchoredPosition().y;
  EXPECT_GT(scroll->Velocity().y, 100.0f);
  // 200 frames are 4 s, enough for the speed to fall to exactly zero and not just close to it.
  for (int i = 0; i < 200; ++i) app.Frame();
  float rest = Rect(content)->AnchoredPosition().y;
  EXPECT_GT(rest, released);
  // The limit is half of the extra height, (1000 - 200) / 2 = 400.
  EXPECT_LE(rest, 400.0f);  // content top may rise at most to the viewport's
  EXPECT_EQ(scroll->Velocity(), glm::vec2(0.0f));
}

}  // namespace
