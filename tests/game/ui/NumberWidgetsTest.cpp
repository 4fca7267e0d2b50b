// Digit-picture numbers and the rolling counter, drawn with the game's digit sprites.
#include <gtest/gtest.h>

#include <limits>

#include "content/SpriteKeys.h"
#include "content/Sprites.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "game/ui/NumFont.h"
#include "game/ui/UINumGun.h"
#include "game/ui/UINumber.h"
#include "tests/game/ui/UiTestSupport.h"

using engine::GameObject;
using TarvoBasic::UI::NumFont;
using TarvoBasic::UI::UINumBase;
using TarvoBasic::UI::UINumber;
using TarvoBasic::UI::UINumberX;
using uitest::MakeRect;

namespace {

// Gives each test a font whose slot d holds the picture of digit d, loaded from the real content.
// Tests compare sprite pointers with those slots, so they can read a widget's pictures back as
// text.
struct NumberTest : uitest::UiTest {
  NumFont* font = nullptr;
  NumberTest() {
    content::RegisterSprites(content::ContentDir());
    font = GameObject::Create("Font")->AddComponent<NumFont>();
    for (int d = 0; d < 10; ++d) {
      auto handle = engine::Assets::Load<engine::Sprite>(content::sprite_keys::Num[static_cast<size_t>(d)]);
      // The font takes its own share before the handle is released, so the sprite has an owner
      // throughout.
      font->num[static_cast<size_t>(d)] = handle.Share();
      engine::Assets::Release(handle);
    }
  }
  // Each slot as its digit, or '-' when hidden.
  std::string Shown(const std::vector<engine::Ref<engine::Image>>& slots) const {
    // A slot counts as hidden when either its object is inactive or its image is disabled. A
    // visible slot whose sprite is not in the font, for example a null one, becomes '?'.
    std::string out;
    for (auto& slot : slots) {
      if (!slot->GetGameObject().ActiveSelf() || !slot->Enabled()) {
        out += '-';
        continue;
      }
      auto at = std::find(font->num.begin(), font->num.end(), slot->sprite);
      // The position in the font is the digit: a sprite found at index 3 gives '3'. If two slots
      // hold the same sprite, the first one wins.
      out += at == font->num.end() ? '?' : static_cast<char>('0' + (at - font->num.begin()));
    }
    return out;
  }
  // The slots get no positions of their own, because this widget is judged only by which picture
  // each slot shows and whether it is visible.
  UINumber* MakeNumber(int slots, UINumber::AlignType align, bool showZero) {
    GameObject* go = MakeRect("Number", canvas, {400, 100});
    auto* n = go->AddComponent<UINumber>();
    n->font = font;
    n->align = align;
    n->showZreo = showZero;
    for (int i = 0; i < slots; ++i)
      n->numbers.emplace_back(MakeRect("slot", go, {48, 64})->AddComponent<engine::Image>());
    return n;
  }
};

TEST(SplitNum, DigitsMostSignificantFirst) {
  using V = std::vector<int64_t>;
  // Zero has one digit, not none, so a widget always has something to draw.
  EXPECT_EQ(UINumBase::splitNum(0), V{0});
  EXPECT_EQ(UINumBase::splitNum(7), V{7});
  EXPECT_EQ(UINumBase::splitNum(10), (V{1, 0}));
  EXPECT_EQ(UINumBase::splitNum(12345), (V{1, 2, 3, 4, 5}));
  // Every digit carries the sign of the number, which is why the widgets below have to cope with
  // negative digits.
  EXPECT_EQ(UINumBase::splitNum(-12), (V{-1, -2}));
  // The largest value has 19 digits. The next power of ten, 10^19, no longer fits in int64_t, so a
  // divisor must not be grown past the leading digit.
  EXPECT_EQ(UINumBase::splitNum(std::numeric_limits<int64_t>::max()).size(), 19u);
}

TEST_F(NumberTest, FontAnswersOnlyForSingleDigits) {
  ASSERT_NE(font->num[3], nullptr);
  EXPECT_EQ(font->NumSprite(3), font->num[3]);
  EXPECT_EQ(font->NumSprite(-1), nullptr);
  EXPECT_EQ(font->NumSprite(10), nullptr);
  auto other = font->num[9];
  font->SetSprite("3", other);
  // Names that are not a single digit are ignored. Passing null makes a mistake visible: reading
  // only the first character of "10" would clear slot 1, which is checked below.
  font->SetSprite("10", nullptr);
  font->SetSprite("x", nullptr);
  font->SetSprite("", nullptr);
  EXPECT_EQ(font->num[3], other);
  EXPECT_NE(font->num[1], nullptr);
}

// With too few slots the leading digits stay, so 12345 in two slots shows 12. Zeros pad only on
// the left of a right-aligned number; a left-aligned one hides its spare slots even with showZero.
// A negative digit is drawn as 0, so -5 shows a single 0.
TEST_F(NumberTest, SlotsShowTheDigitsByAlignment) {
  using A = UINumber::AlignType;
  struct Case {
    int slots;
    A align;
    bool showZero;
    int64_t value;
    const char* shown;
  } cases[] = {
      {4, A::rihgt, true, 7, "0007"},  {4, A::rihgt, false, 7, "---7"}, {2, A::rihgt, false, 12345, "12"},
      {4, A::left, false, 42, "42--"}, {2, A::rihgt, false, -5, "-0"},  {3, A::left, true, 0, "0--"},
      {3, A::rihgt, true, 987, "987"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // A new widget for each case, so every value is a first value. The case with 0 also proves
    // that a fresh widget does not take 0 for a value it already shows.
    UINumber* n = MakeNumber(c.slots, c.align, c.showZero);
    n->SetValue(c.value);
    EXPECT_EQ(Shown(n->numbers), c.shown);
  }
}

TEST_F(NumberTest, SameValueDoesNotRedraw) {
  UINumber* n = MakeNumber(2, UINumber::AlignType::rihgt, true);
  n->SetValue(7);
  n->numbers[1]->sprite = nullptr;  // a redraw would put the 7 back
  n->SetValue(7);
  // The '?' is the cleared sprite, still missing because the second SetValue(7) returned without
  // drawing.
  EXPECT_EQ(Shown(n->numbers), "0?");
  n->SetValue(8);
  EXPECT_EQ(Shown(n->numbers), "08");
  EXPECT_EQ(n->Value(), 8);
}

// Existing children serve as slots by their index. The first has an image and is kept, the second
// has none and gives way to a new slot named "1", and the third digit needs another one named "2".
TEST_F(NumberTest, LaidOutNumberMakesSlotsAsItGrowsAndHidesTheRest) {
  GameObject* go = MakeRect("NumberX", canvas, {0, 0});
  GameObject* authored = MakeRect("digit", go, {10, 10});
  authored->AddComponent<engine::Image>();
  MakeRect("decor", go, {10, 10});  // no picture: its slot is replaced
  auto* n = go->AddComponent<UINumberX>();
  n->font = font;
  n->space = 20.0f;
  n->align = UINumberX::AlignType::center;

  n->SetValue(305);
  ASSERT_EQ(n->numbers.size(), 3u);
  EXPECT_EQ(Shown(n->numbers), "305");
  EXPECT_EQ(n->numbers[0].Get(), authored->GetComponent<engine::Image>());
  EXPECT_EQ(n->numbers[1]->GetGameObject().Name(), "1");
  EXPECT_EQ(n->numbers[2]->GetGameObject().Name(), "2");
  EXPECT_EQ(n->numbers[2]->GetGameObject().Layer(), go->Layer());
  // Three digits spaced 20 apart and centred on the parent: the middle one at 0, its neighbours 20
  // to either side.
  float xs[] = {-20, 0, 20};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(n->numbers[i]->GetTransform().LocalPosition(), glm::vec3(xs[i], 1, 1));
    EXPECT_EQ(n->numbers[i]->GetRectTransform()->SizeDelta(), glm::vec2(48, 64));  // the sprite's size
  }

  // The new alignment shows once the next value is drawn. Right-aligned, the last digit sits at 0
  // and earlier ones go left, so 42 lies at -20 and 0. The third slot is hidden but kept.
  n->align = UINumberX::AlignType::rihgt;
  n->SetValue(42);
  EXPECT_EQ(Shown(n->numbers), "42-");
  EXPECT_EQ(n->numbers[0]->GetTransform().LocalPosition().x, -20.0f);
  EXPECT_EQ(n->numbers[1]->GetTransform().LocalPosition().x, 0.0f);

  n->align = UINumberX::AlignType::left;
  n->SetValue(-3);
  EXPECT_EQ(Shown(n->numbers), "0--");
  EXPECT_EQ(n->numbers[0]->GetTransform().LocalPosition().x, 0.0f);
}

// The NumberTest constructor has filled the font before these members are initialised, so
// MakeNumber can already use it.
struct NumGunTest : NumberTest {
  UINumber* shown = MakeNumber(3, UINumber::AlignType::rihgt, false);
  TarvoBasic::UI::UINumGun* gun = GameObject::Create("Gun")->AddComponent<TarvoBasic::UI::UINumGun>();
  NumGunTest() { gun->num = shown; }
};

TEST_F(NumGunTest, RollsOverTheKeptDurationAndStops) {
  gun->SetData(0, 10, 2.0f);
  // Leaving out the duration keeps the one set before. The start value is shown at once, before
  // GunDong sets the counter rolling.
  gun->SetData(0, 100);  // keeps 2 s
  EXPECT_EQ(gun->time, 2.0f);
  EXPECT_EQ(shown->Value(), 0);
  app.Frame();
  gun->GunDong();
  Frames(50);  // 1 s
  // One second is half of the 2 s, so about 50 of 100. The margin of one allows for rounding and
  // for which frame counts as the first.
  EXPECT_GE(shown->Value(), 49);
  EXPECT_LE(shown->Value(), 51);
  EXPECT_TRUE(gun->open);
  // 101 frames in all, just past the 2 s, so the counter must stop on exactly 100 and close itself
  // without overshooting.
  Frames(51);
  EXPECT_EQ(shown->Value(), 100);
  EXPECT_EQ(Shown(shown->numbers), "100");
  EXPECT_FALSE(gun->open);

  // Also counts downwards, from 100 to 40, and a single frame has to be enough to land on the end
  // value.
  gun->SetData(100, 40, 0.0f);  // no duration: straight to the end
  gun->GunDong();
  app.Frame();
  EXPECT_EQ(shown->Value(), 40);
  EXPECT_FALSE(gun->open);
}

}  // namespace
