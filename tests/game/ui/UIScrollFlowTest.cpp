// The cover-flow carousel: start-up wrap (float rounding included), steps, finger drags
// with snapping, and drawing order.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Empty4Raycast.h"
#include "game/ui/UIScrollFlowMgr.h"
#include "tests/game/ui/UiTestSupport.h"

using engine::GameObject;
using TarvoBasic::UI::UIScrollFlowItem;
using TarvoBasic::UI::UIScrollFlowMgr;
using uitest::MakeRect;

namespace {

class Card : public UIScrollFlowItem {
 public:
  int id = 0;
  int selected = 0;
  void OnSelectedThisItem() override { ++selected; }
};

struct FlowTest : uitest::UiTest {
  UIScrollFlowMgr* flow = nullptr;
  std::vector<Card*> cards;

  // The carousel spans the screen's width, 400 high, at the centre.
  void Build(int count) {
    GameObject* go = MakeRect("Flow", canvas, {720, 400});
    go->AddComponent<TarvoBasic::UI::Empty4Raycast>();
    flow = go->AddComponent<UIScrollFlowMgr>();
    for (int i = 0; i < count; ++i) {
      GameObject* c = MakeRect("card" + std::to_string(i), go, {100, 150});
      c->AddComponent<engine::Image>();
      auto* card = c->AddComponent<Card>();
      card->id = i;
      card->canvasGroup = c->AddComponent<engine::CanvasGroup>();
      cards.push_back(card);
    }
    flow->Refresh(cards);
  }
  std::vector<int> Order() const {
    std::vector<int> out;
    for (auto& item : flow->Items) out.push_back(static_cast<Card*>(item.Get())->id);
    return out;
  }
  std::vector<float> Values() const {
    std::vector<float> out;
    for (auto& item : flow->Items) out.push_back(item->v);
    return out;
  }
  int Middle() const {
    for (auto& item : flow->Items)
      if (std::fabs(item->v - 0.5f) < 1e-4f) return static_cast<Card*>(item.Get())->id;
    return -1;
  }
  int Settle() {
    int frames = 0;
    while (flow->_anim && frames < 200) {
      app.Frame();
      ++frames;
    }
    return frames;
  }
  void ExpectGrid(float from) {
    std::vector<float> v = Values();
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], from + 0.2f * static_cast<float>(i), 1e-4f) << i;
  }
};

TEST_F(FlowTest, SixCardsStartWithTheLastTwoInFront) {
  Build(6);
  EXPECT_EQ(Order(), (std::vector<int>{4, 5, 0, 1, 2, 3}));
  ExpectGrid(0.1f);
  EXPECT_EQ(flow->Current.Get(), cards[0]);
  EXPECT_EQ(cards[0]->selected, 1);
  EXPECT_FLOAT_EQ(flow->VMax, 1.1f);
  // The middle card sits at the centre at full size and opacity; the sides shrink and fade.
  EXPECT_NEAR(cards[0]->GetTransform().LocalPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(cards[0]->sv, 1.0f, 1e-5f);
  EXPECT_NEAR(cards[0]->canvasGroup->alpha, 1.0f, 1e-5f);
  EXPECT_NEAR(cards[4]->GetTransform().LocalPosition().x, -200.0f, 1e-3f);
  EXPECT_LT(cards[4]->sv, cards[5]->sv);
  EXPECT_LT(cards[4]->canvasGroup->alpha, cards[5]->canvasGroup->alpha);
}

// The lists of skins and maps hold every entry twice; float rounding decides how many
// cards the first wrap moves to the front.
TEST_F(FlowTest, StartWrapMovesTwoCardsOrThreeWhereRoundingSaysSo) {
  struct Case {
    int entries;
    int moved;
  } cases[] = {{3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 2}, {8, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    cards.clear();
    Build(2 * c.entries);
    std::vector<int> order = Order();
    int moved = static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin());
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(order.front(), 2 * c.entries - c.moved);
  }
}

TEST_F(FlowTest, TwelveCardsBandEdgeIsJustBelowTheTenthCard) {
  Build(12);
  EXPECT_EQ(flow->VMax, 2.29999995231628f);
  EXPECT_EQ(Order(), (std::vector<int>{9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Middle(), 0);
}

TEST_F(FlowTest, ToIndexCentresTheCardAfterIt) {
  Build(6);
  flow->ToIndex(1);  // card 5 goes to 0.3, card 0 stays in the middle
  EXPECT_NEAR(flow->AddV, 0.0f, 1e-6f);
  Settle();
  EXPECT_EQ(Middle(), 0);
  flow->ToIndex(3);  // card 1 to 0.3, card 2 to the middle
  EXPECT_NEAR(flow->AddV, -0.4f, 1e-5f);
  Settle();
  EXPECT_EQ(Middle(), 2);
  ExpectGrid(0.1f);
  flow->ToIndex(6);  // out of range: nothing
  flow->ToIndex(-1);
  EXPECT_FALSE(flow->_anim);
}

TEST_F(FlowTest, StepsMoveOneCardAndWrapAround) {
  Build(6);
  flow->ToNext();
  int frames = Settle();
  EXPECT_GE(frames, 10);  // 0.2 at 1 per second, 0.02 s a frame
  EXPECT_LE(frames, 11);
  EXPECT_EQ(Order(), (std::vector<int>{5, 0, 1, 2, 3, 4}));  // card 4 came back at the right end
  ExpectGrid(0.1f);
  EXPECT_EQ(Middle(), 1);
  EXPECT_EQ(flow->Current.Get(), cards[1]);
  EXPECT_EQ(cards[1]->selected, 1);

  // A request replaces the running one, from where the cards are.
  flow->ToBefore();
  app.Frame();
  flow->ToBefore();
  Settle();
  EXPECT_EQ(Middle(), 0);
  ExpectGrid(0.1f);
  flow->ToBefore();
  Settle();
  EXPECT_EQ(Middle(), 5);
}

TEST_F(FlowTest, FewCardsStopAtTheirEnds) {
  Build(3);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));  // no wrap with four or fewer
  flow->ToBefore();                                 // the last card is already at the band's end
  EXPECT_FALSE(flow->_anim);
  flow->ToNext();
  Settle();
  flow->ToNext();
  Settle();
  EXPECT_EQ(Middle(), 2);
  EXPECT_NEAR(cards[0]->v, 0.1f, 1e-5f);
  flow->ToNext();
  EXPECT_FALSE(flow->_anim);
}

TEST_F(FlowTest, ReleasedDragSnapsOnInTheDirectionOfTheDrag) {
  struct Case {
    float dx;
    int middle;
  } cases[] = {{30, 5}, {-30, 1}, {130, 4}, {-130, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    cards.clear();
    Build(6);
    const glm::vec2 from = kCentre + glm::vec2(0, 150);  // on the carousel, above the cards
    Down(from);
    Slide(from, from + glm::vec2(c.dx, 0), 3);              // each move past the drag threshold
    EXPECT_NEAR(cards[0]->v, 0.5f + c.dx / 500.0f, 1e-4f);  // the cards follow the finger
    Up(from + glm::vec2(c.dx, 0));
    Settle();
    EXPECT_EQ(Middle(), c.middle);
    float first = flow->Items.front()->v;
    ExpectGrid(first);
    float steps = (first - 0.1f) / 0.2f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f);  // at rest on the grid
  }
}

TEST_F(FlowTest, LargestCardInTheBandIsDrawnLast) {
  Build(6);
  app.Frame();
  int middle = cards[0]->GetTransform().GetSiblingIndex();
  for (int id : {4, 5, 1, 2})
    EXPECT_LT(cards[static_cast<size_t>(id)]->GetTransform().GetSiblingIndex(), middle);
  EXPECT_LT(cards[4]->GetTransform().GetSiblingIndex(), cards[5]->GetTransform().GetSiblingIndex());
  flow->ToNext();
  Settle();
  app.Frame();
  EXPECT_GT(cards[1]->GetTransform().GetSiblingIndex(), cards[0]->GetTransform().GetSiblingIndex());
  EXPECT_GT(cards[1]->GetTransform().GetSiblingIndex(), cards[2]->GetTransform().GetSiblingIndex());
}

}  // namespace
