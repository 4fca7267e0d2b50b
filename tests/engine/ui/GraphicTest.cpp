// What the renderer is handed: fill shapes, rich-text runs, reveal, draw order and inherited alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiFixture.h"

using engine::FillMethod;
using engine::GameObject;
using engine::Image;
using engine::RichText;
using engine::TextRun;
using test::UiFixture;

namespace {

// Area of a fan (first point the hub) or a convex polygon.
float Area(const std::vector<glm::vec2>& p) {
  // Shoelace formula: the cross products of neighbouring points add up to twice the signed area.
  // The modulo closes the outline from the last point to the first, and the absolute value makes
  // the winding irrelevant. A unit square sums to 2 and gives 1; an empty list gives 0.
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2& u = p[i];
    const glm::vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::abs(a) * 0.5f;
}

glm::vec2 Lo(const std::vector<glm::vec2>& p) {
  // Starts far above any value in use, so the first point replaces it. An empty polygon returns
  // 1e9 and so fails the comparisons instead of passing as zero.
  glm::vec2 m(1e9f);
  for (auto& q : p) m = glm::min(m, q);
  return m;
}
glm::vec2 Hi(const std::vector<glm::vec2>& p) {
  glm::vec2 m(-1e9f);
  for (auto& q : p) m = glm::max(m, q);
  return m;
}

TEST(ImageFill, LinearFillsCoverTheAmountFromTheirOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    glm::vec2 lo, hi;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, Image::kOriginLeft, 0.25f, {0, 0}, {0.25f, 1}},
      {FillMethod::Horizontal, Image::kOriginRight, 0.25f, {0.75f, 0}, {1, 1}},
      {FillMethod::Vertical, Image::kOriginBottom, 0.4f, {0, 0}, {1, 0.4f}},
      {FillMethod::Vertical, Image::kOriginTop, 0.4f, {0, 0.6f}, {1, 1}},
      {FillMethod::Horizontal, Image::kOriginLeft, 7.0f, {0, 0}, {1, 1}},  // clamped
  };
  // Shapes are in the unit square with y up, and comparing the two bounding corners is enough for
  // a rectangle. A right origin with 0.25 keeps x from 0.75 to 1.
  for (const Case& c : cases) {
    auto poly = Image::FillPolygon(c.method, c.origin, true, c.amount);
    EXPECT_NEAR(Lo(poly).x, c.lo.x, 1e-5f);
    EXPECT_NEAR(Lo(poly).y, c.lo.y, 1e-5f);
    EXPECT_NEAR(Hi(poly).x, c.hi.x, 1e-5f);
    EXPECT_NEAR(Hi(poly).y, c.hi.y, 1e-5f);
  }
  // Zero and negative amounts give no polygon at all, not a degenerate one.
  EXPECT_TRUE(Image::FillPolygon(FillMethod::Horizontal, 0, true, 0.0f).empty());
  EXPECT_TRUE(Image::FillPolygon(FillMethod::Radial360, 0, true, -1.0f).empty());
}

TEST(ImageFill, RadialFillSweepsFromItsOriginInItsDirection) {
  // The sweep is by angle: 36 degrees from the top cover a thin triangle, whole quarters a quarter.
  const std::pair<float, float> areas[] = {{0.1f, 0.125f * std::tan(36.0f * 3.14159265f / 180.0f)},
                                           {0.25f, 0.25f},
                                           {0.5f, 0.5f},
                                           {0.75f, 0.75f},
                                           {1.0f, 1.0f}};
  for (auto [amount, area] : areas) {
    EXPECT_NEAR(Area(Image::FillPolygon(FillMethod::Radial360, Image::kRadialTop, true, amount)), area,
                1e-4f);
  }
  // A quarter from the top, clockwise, is the upper-right quarter; counter-clockwise the upper-left.
  auto cw = Image::FillPolygon(FillMethod::Radial360, Image::kRadialTop, true, 0.25f);
  // The lowest corner of the shape is the centre of the square, so all of it lies up and to the
  // right.
  EXPECT_NEAR(Lo(cw).x, 0.5f, 1e-5f);
  EXPECT_NEAR(Lo(cw).y, 0.5f, 1e-5f);
  auto ccw = Image::FillPolygon(FillMethod::Radial360, Image::kRadialTop, false, 0.25f);
  EXPECT_NEAR(Hi(ccw).x, 0.5f, 1e-5f);
  EXPECT_NEAR(Lo(ccw).y, 0.5f, 1e-5f);
  auto bottom = Image::FillPolygon(FillMethod::Radial360, Image::kRadialBottom, true, 0.25f);
  EXPECT_NEAR(Hi(bottom).x, 0.5f, 1e-5f);  // clockwise from the bottom goes left
  EXPECT_NEAR(Hi(bottom).y, 0.5f, 1e-5f);
}

TEST(ImageFill, FillAmountIsClampedAndOnlyFilledImagesCut) {
  Image image;
  image.SetFillAmount(1.5f);
  EXPECT_EQ(image.FillAmount(), 1.0f);
  // Comparisons with NaN are false, so a plain clamp would let it through. It has to end up as 0.
  image.SetFillAmount(std::nanf(""));
  EXPECT_EQ(image.FillAmount(), 0.0f);
  // The amount is 0 at this point, yet the image keeps its four corners. The same amount cuts
  // everything once the type is Filled.
  EXPECT_EQ(image.FillPolygon().size(), 4u);  // simple images draw whole
  image.type = engine::ImageType::Filled;
  EXPECT_TRUE(image.FillPolygon().empty());
}

TEST(RichTextParse, ColourTagsAndTheGoldIcon) {
  const glm::vec4 base(1, 1, 1, 1);
  // The icon tag carries its own end, "</>", and the run keeps just the name between "name=" and
  // the space.
  auto runs = RichText::Parse("<icon name=0 </>+120", base);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].kind, TextRun::Kind::Icon);
  EXPECT_EQ(runs[0].text, "0");
  EXPECT_EQ(runs[1], (TextRun{TextRun::Kind::Text, "+120", base}));

  runs = RichText::Parse("击杀 <color=#ff0000>3</color> / <color=#00ff0080>x</color>!", base);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "击杀 ");
  EXPECT_EQ(runs[1], (TextRun{TextRun::Kind::Text, "3", {1, 0, 0, 1}}));
  EXPECT_EQ(runs[2].text, " / ");
  EXPECT_EQ(runs[3].text, "x");
  // The last two hex digits are alpha: 80 is 128, so 128 / 255. After the closing tag the base
  // colour is back.
  EXPECT_NEAR(runs[3].color.w, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(runs[4], (TextRun{TextRun::Kind::Text, "!", base}));

  // A half-faded text fades its tagged runs and the icons inside them alike.
  runs = RichText::Parse("<color=#00ff0080>x<icon name=0 </></color>", {1, 1, 1, 0.5f});
  ASSERT_EQ(runs.size(), 2u);
  // The tag's alpha is multiplied by that of the base, 0.5 * 128 / 255, about 0.25. The icon takes
  // it from the tag around it.
  EXPECT_NEAR(runs[0].color.w, 0.5f * 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[1].color.w, 0.5f * 128.0f / 255.0f, 1e-6f);
}

TEST(RichTextParse, MalformedTagsShowAsWrittenAndPlainModeIgnoresTags) {
  const glm::vec4 base(0.5f);
  // Covers bad hex digits, a colour name, a closing tag without an opening one, an icon without a
  // name, an unsupported tag and a tag cut short. Each must come back as a single run with its
  // text intact, not split at the bracket.
  for (const char* s :
       {"<color=#zz0000>a", "<color=red>a", "a</color>", "<icon name=>", "<b>a</b>", "<color=#ff00"}) {
    auto runs = RichText::Parse(s, base);
    ASSERT_EQ(runs.size(), 1u) << s;
    EXPECT_EQ(runs[0].text, s);
    EXPECT_EQ(runs[0].color, base);
  }
  auto plain = RichText::Parse("<color=#ff0000>a</color>", base, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "<color=#ff0000>a</color>");
}

using TextTest = UiFixture;

TEST_F(TextTest, RevealShowsCharactersOverTimeAndCountsCodePointsAndIcons) {
  GameObject* canvas = MakeCanvas();
  auto* text = MakeRect("tip", canvas, {300, 50})->AddComponent<engine::Text>();
  // Two Chinese characters of three bytes each, one icon and two letters make 5. Spread over 0.5
  // s, one appears each 0.1 s, or five frames. Tags take no time.
  text->Reveal("<color=#ff0000>警告</color><icon name=0 </>ab", 0.5f);  // 5 characters
  // The count covers the whole text, including what is not yet shown.
  EXPECT_EQ(text->CharacterCount(), 5u);
  EXPECT_TRUE(text->Runs().empty());
  for (int i = 0; i < 10; ++i) app.Frame();  // 0.2 s: two of five
  auto runs = text->Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "警告");
  for (int i = 0; i < 5; ++i) app.Frame();  // 0.3 s: the icon too
  runs = text->Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].kind, TextRun::Kind::Icon);
  // 35 frames are 0.7 s, past the 0.5 s the reveal takes.
  for (int i = 0; i < 20; ++i) app.Frame();
  EXPECT_FALSE(text->Revealing());
  EXPECT_EQ(RichText::CharacterCount(text->Runs()), 5u);
  text->SetText("ok\xff\xfe");  // malformed bytes never reach the text
  EXPECT_EQ(text->GetText(), "ok");
}

using DrawListTest = UiFixture;

TEST_F(DrawListTest, LayersSortByOrderGraphicsByHierarchyAndGroupsMultiplyAlpha) {
  GameObject* canvas = MakeCanvas();
  GameObject* top = MakeRect("Top", canvas, {720, 1280});
  auto* topCanvas = top->AddComponent<engine::Canvas>();
  // The override puts this canvas in a layer of its own, so its image is missing from the first
  // layer although it is a child of the same canvas.
  topCanvas->overrideSorting = true;
  topCanvas->sortingOrder = 600;
  MakeImage("onTop", top, {10, 10});
  GameObject* panel = MakeRect("panel", canvas, {200, 200});
  panel->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  auto* back = MakeImage("back", panel, {10, 10});
  back->color = {1, 0, 0, 0.8f};
  GameObject* inner = MakeRect("inner", panel, {50, 50});
  inner->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  auto* text = inner->AddComponent<engine::Text>();
  text->SetText("<color=#00ff00>hi</color>");
  MakeImage("hidden", canvas, {10, 10})->GetGameObject().SetActive(false);
  GameObject* solo = MakeRect("solo", panel, {10, 10});
  auto* ignoring = solo->AddComponent<engine::CanvasGroup>();
  // Cuts this object off from the panel's 0.5, so its image keeps full alpha.
  ignoring->ignoreParentGroups = true;
  solo->AddComponent<Image>();

  auto layers = engine::UiDrawList::Build();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[1].sortingOrder, 600);
  ASSERT_EQ(layers[1].items.size(), 1u);
  std::vector<std::string> names;
  for (auto& item : layers[0].items) names.push_back(item.graphic->GetGameObject().Name());
  // Parents and children come in hierarchy order, and the inactive image is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"back", "inner", "solo"}));
  // The image's own 0.8 times the panel's 0.5 is 0.4. The text is under two groups, 0.5 * 0.5 =
  // 0.25, and the factor has to reach the colour set by its tag too.
  EXPECT_FLOAT_EQ(layers[0].items[0].color.w, 0.4f);
  ASSERT_EQ(layers[0].items[1].runs.size(), 1u);
  EXPECT_FLOAT_EQ(layers[0].items[1].runs[0].color.w, 0.25f);
  EXPECT_FLOAT_EQ(layers[0].items[2].color.w, 1.0f);
  // A 10 px image centred on (360, 640) has its first corner at (355, 635).
  EXPECT_EQ(layers[0].items[0].corners[0], glm::vec3(355, 635, 0));

  // Sibling order is drawing order.
  back->GetTransform().SetAsLastSibling();
  layers = engine::UiDrawList::Build();
  EXPECT_EQ(layers[0].items.back().graphic, back);
}

}  // namespace
