// The pressed-button animation under a finger (alone and on a carousel card) and the
// warning banner's reveal.
#include <gtest/gtest.h>

#include "engine/object/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/TweenManager.h"
#include "game/ui/Empty4Raycast.h"
#include "game/ui/UIPressBtnAnimation.h"
#include "game/ui/UIScrollFlowMgr.h"
#include "game/ui/UIWarninTip.h"
#include "tests/game/ui/UiTestSupport.h"

using engine::GameObject;
using uitest::MakeRect;
using uitest::Rect;

namespace {

struct PressTest : uitest::UiTest {
  int ups = 0, clicks = 0;
  engine::Button* button = nullptr;
  UIPressBtnAnimation* anim = nullptr;
  engine::RectTransform* label = nullptr;

  // A 200x100 button with a label that sinks by 8 while pressed, built as a template is.
  GameObject* Build(GameObject* parent, glm::vec2 pos = {0, 0}) {
    engine::Scene::Current().BeginConstruction();
    GameObject* go = MakeRect("Btn", parent, {200, 100}, pos);
    go->AddComponent<engine::Image>();
    button = go->AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
    label = Rect(MakeRect("Label", go, {100, 40}, {0, 10}));
    anim = go->AddComponent<UIPressBtnAnimation>();
    anim->rectTransforms = {label};
    anim->yOffset = -8.0f;
    anim->OnPointUp = [this] { ++ups; };
    engine::Scene::Current().EndConstruction();
    return go;
  }
};

TEST_F(PressTest, PartsSinkWhileHeldAndReleaseCallsBack) {
  Build(canvas);
  Down(kCentre);
  EXPECT_EQ(label->AnchoredPosition(), glm::vec2(0, 2));
  Up(kCentre);
  EXPECT_EQ(label->AnchoredPosition(), glm::vec2(0, 10));
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 1);  // the button still clicks

  button->SetInteractable(false);
  Down(kCentre);
  EXPECT_EQ(label->AnchoredPosition(), glm::vec2(0, 10));
  Up(kCentre);
  EXPECT_EQ(ups, 1);

  button->SetInteractable(true);
  anim->SetEnabled(false);  // stops listening
  Tap(kCentre);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(label->AnchoredPosition(), glm::vec2(0, 10));
}

class Card : public TarvoBasic::UI::UIScrollFlowItem {};

TEST_F(PressTest, DragStartedOnACardsButtonMovesTheCarouselWithoutATap) {
  GameObject* flowGo = MakeRect("Flow", canvas, {720, 400});
  flowGo->AddComponent<TarvoBasic::UI::Empty4Raycast>();
  auto* flow = flowGo->AddComponent<TarvoBasic::UI::UIScrollFlowMgr>();
  std::vector<Card*> cards;
  for (int i = 0; i < 6; ++i) {
    GameObject* c = MakeRect("card", flowGo, {200, 300});
    cards.push_back(c->AddComponent<Card>());
  }
  Build(&cards[0]->GetGameObject());
  flow->Refresh(cards);  // card 0 in the middle, its button under the centre

  Down(kCentre);
  EXPECT_EQ(label->AnchoredPosition(), glm::vec2(0, 2));
  Slide(kCentre, kCentre + glm::vec2(60, 0), 3);
  EXPECT_NEAR(cards[0]->v, 0.5f + 60.0f / 500.0f, 1e-4f);
  EXPECT_EQ(label->AnchoredPosition(), glm::vec2(0, 10));  // the press was let go
  Up(kCentre + glm::vec2(60, 0));
  EXPECT_EQ(ups, 0);
  EXPECT_EQ(clicks, 0);
  Frames(30);

  // Once at rest, a tap on the middle card's button is a tap.
  ASSERT_EQ(flow->Current.Get(), cards[5]);
  cards[0]->GetGameObject().SetActive(false);
  Build(&cards[5]->GetGameObject());
  Tap(kCentre);
  EXPECT_EQ(ups, 1);
}

using TipTest = uitest::UiTest;

TEST_F(TipTest, WarningBannerSweepsOpenTypesItsTextAndPulses) {
  GameObject* go = MakeRect("Tip", canvas, {720, 200});
  auto* tip = go->AddComponent<UIWarninTip>();
  tip->white = MakeRect("White", go, {720, 200});
  tip->red = MakeRect("Red", go, {700, 180});
  tip->warning = MakeRect("Sign", go, {80, 80});
  tip->tipText = MakeRect("Text", go, {600, 100})->AddComponent<engine::Text>();
  auto scaleX = [](engine::GameObject* g) { return g->GetTransform().LocalScale().x; };

  const std::string text = "<color=#ff3030>危险区域</color>";
  engine::Sequence seq = tip->PlayAnim(text);
  EXPECT_TRUE(seq.IsActive());
  EXPECT_EQ(scaleX(tip->white.Get()), 0.0f);
  EXPECT_EQ(scaleX(tip->red.Get()), 0.0f);

  Frames(6);  // 0.1 s into the sequence
  EXPECT_GT(scaleX(tip->white.Get()), 0.0f);
  EXPECT_LT(scaleX(tip->white.Get()), 1.0f);
  EXPECT_EQ(scaleX(tip->red.Get()), 0.0f);
  Frames(20);  // 0.5 s: both bars open, the text not yet begun
  EXPECT_FLOAT_EQ(scaleX(tip->white.Get()), 1.0f);
  EXPECT_FLOAT_EQ(scaleX(tip->red.Get()), 1.0f);
  EXPECT_EQ(tip->tipText->VisibleCharacters(), 0);
  Frames(12);  // a quarter to half way through the text
  int shown = tip->tipText->VisibleCharacters();
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 4);
  Frames(20);
  EXPECT_EQ(tip->tipText->GetText(), text);
  EXPECT_EQ(tip->tipText->Runs(), engine::RichText::Parse(text, tip->tipText->color));  // colour tag honoured
  EXPECT_FALSE(seq.IsActive());
  // The sign keeps pulsing after the sequence has ended.
  EXPECT_TRUE(engine::Tweens::IsTweening(TweenManager::IdOf(tip->warning->GetTransform())));
}

}  // namespace
