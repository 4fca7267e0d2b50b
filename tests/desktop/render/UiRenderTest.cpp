// The UI through the desktop renderer (offscreen driver when there is no display): a
// small screen with a sprite, a sliced button, a radial fill, a Chinese caption and a
// rich text with the gold icon, checked pixel by pixel where each one should be.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/SpriteKeys.h"
#include "content/Sprites.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/desktop/render/OffscreenFixture.h"

namespace {

using engine::GameObject;
namespace keys = content::sprite_keys;

using test::Rgba;

// Pixels of a 720x1280 frame; y counted from the top as in the image.
struct Frame {
  std::vector<uint8_t> px;
  Rgba At(int x, int y) const { return test::PixelAt(px, x, y); }
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }
};

class UiRender : public test::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    content::RegisterSprites(SKIFFS_SOURCE_DIR "/content");
  }
  void TearDown() override { engine::RichText::RegisterIcon("0", nullptr); }

  static engine::SpriteRef Sprite(const char* key) { return engine::Assets::Share<engine::Sprite>(key); }
  static engine::RectTransform* Rect(GameObject* go) {
    return static_cast<engine::RectTransform*>(&go->GetTransform());
  }

  GameObject* MakeCanvas(int sortingOrder = 0) {
    auto* go = GameObject::CreateWith<engine::RectTransform>("Canvas");
    go->SetLayer(engine::kUiLayer);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<engine::CanvasScaler>()->referenceResolution = {720, 1280};
    return go;
  }
  // A rectangle centred at `pos` from the canvas centre (y up).
  static GameObject* MakeRect(const char* name, GameObject* parent, glm::vec2 size, glm::vec2 pos = {0, 0}) {
    auto* go = GameObject::CreateWith<engine::RectTransform>(name, &parent->GetTransform());
    Rect(go)->SetSizeDelta(size);
    Rect(go)->SetAnchoredPosition(pos);
    return go;
  }
  static engine::Text* MakeText(GameObject* parent, std::string text, int size, glm::vec2 rect, glm::vec2 pos,
                                engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter) {
    auto* t = MakeRect("Text", parent, rect, pos)->AddComponent<engine::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = anchor;
    return t;
  }

  Frame Render() {
    app_->Frame();
    return Frame{backend_->ReadPixels()};
  }
};

bool Dark(Rgba p) { return p.r + p.g + p.b < 40; }
bool Gold(Rgba p) { return p.r > 200 && p.g > 150 && p.b < 90; }

TEST_F(UiRender, TestScreenDrawsSpritesSlicesFillsAndTextsWhereTheyBelong) {
  GameObject* canvas = MakeCanvas();
  // Screen centre is (360, 640); canvas y goes up, image rows go down.
  auto* coin = MakeRect("Coin", canvas, {128, 128}, {-200, 400})->AddComponent<engine::Image>();
  coin->sprite = Sprite(keys::Coin);
  ASSERT_NE(coin->sprite, nullptr);
  auto* button = MakeRect("Button", canvas, {480, 140}, {0, 100})->AddComponent<engine::Image>();
  button->sprite = Sprite(keys::BtnBlue);
  button->type = engine::ImageType::Sliced;
  engine::Text* caption = MakeText(&button->GetGameObject(), "开始游戏", 56, {480, 140}, {0, 0});
  auto* fill = MakeRect("Fill", canvas, {200, 200}, {200, 400})->AddComponent<engine::Image>();
  fill->color = {1, 0.5f, 0, 1};
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Radial360;
  fill->fillOrigin = engine::Image::kRadialTop;
  fill->SetFillAmount(0.25f);  // clockwise from the top: the upper right quarter
  engine::RichText::RegisterIcon("0", Sprite(keys::IconGold));
  MakeText(canvas, "奖励 <color=#ffd700>120</color> <icon name=0 </>", 48, {600, 80}, {0, -200});

  Frame f = Render();
  KeepShot("skiffs_ui_scene.png");

  // A portrait PNG of the logical size comes out, and it is not blank.
  auto path = std::filesystem::temp_directory_path() / ("skiffs_ui_" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(backend_->SaveScreenshot(path.string(), &error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  stbi_image_free(data);
  std::filesystem::remove(path);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  EXPECT_GT(f.Count(0, 0, 720, 1280, [](Rgba p) { return !Dark(p); }), 60000);

  // The coin's middle (160, 240) is gold; outside its rectangle stays dark.
  EXPECT_TRUE(Gold(f.At(160, 240))) << f.At(160, 240).r << "," << f.At(160, 240).g << "," << f.At(160, 240).b;
  EXPECT_TRUE(Dark(f.At(160 + 70, 240)));
  // The sliced button spans its whole 480-pixel width: near both ends and in the middle it
  // is blue, just outside it is not.
  for (int x : {125, 360, 595}) EXPECT_GT(f.At(x, 540 - 40).b, 120) << x;
  EXPECT_TRUE(Dark(f.At(115, 540)));
  // The radial fill covers the upper right quarter of its square only (centre 560, 240).
  EXPECT_GT(f.At(600, 200).r, 200);
  EXPECT_TRUE(Dark(f.At(520, 200)));
  EXPECT_TRUE(Dark(f.At(600, 280)));
  EXPECT_TRUE(Dark(f.At(520, 280)));

  // The caption's pixels are inside the button and centred on it.
  auto white = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  int inCaption = f.Count(240, 510, 480, 570, white);
  EXPECT_GT(inCaption, 800);
  int left = f.Count(130, 480, 360, 600, white), right = f.Count(360, 480, 590, 600, white);
  EXPECT_NEAR(left, right, (left + right) / 4);
  caption->SetEnabled(false);
  Frame without = Render();
  EXPECT_LT(without.Count(130, 480, 590, 600, white), inCaption / 20);
  caption->SetEnabled(true);

  // The rich text: white Chinese, gold digits and the gold icon after them, in its row only.
  int row0 = 840 - 40, row1 = 840 + 40;
  EXPECT_GT(f.Count(60, row0, 660, row1, white), 200);
  EXPECT_GT(f.Count(60, row0, 660, row1, Gold), 400);
  EXPECT_EQ(f.Count(0, row1 + 10, 720, row1 + 60, [](Rgba p) { return !Dark(p); }), 0);
  // Drawn as few draws as there are atlas pages: everything sits on one page here.
  EXPECT_EQ(backend_->Ui().LastStats().drawCalls, 1);
  EXPECT_EQ(backend_->Ui().AtlasPages(), 1);
}

TEST_F(UiRender, CanvasGroupAlphaSortingOrderAndMasksAreHonoured) {
  GameObject* back = MakeCanvas(5);
  GameObject* front = MakeCanvas(1);
  auto* red = MakeRect("Red", back, {200, 200})->AddComponent<engine::Image>();
  red->color = {1, 0, 0, 1};
  auto* green = MakeRect("Green", front, {300, 300})->AddComponent<engine::Image>();
  green->color = {0, 1, 0, 1};
  Frame f = Render();
  EXPECT_GT(f.At(360, 640).r, 240);  // sorting order 5 draws over 1
  EXPECT_GT(f.At(360 + 120, 640).g, 240);

  back->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  f = Render();
  EXPECT_NEAR(f.At(360, 640).r, 128, 6);
  EXPECT_NEAR(f.At(360, 640).g, 128, 6);

  // A mask cuts its children to its rectangle: only the left half of the red square shows.
  GameObject* mask = MakeRect("Mask", front, {100, 400}, {-50, 0});
  mask->AddComponent<engine::RectMask2D>();
  auto* blue = MakeRect("Blue", mask, {200, 200}, {50, 0})->AddComponent<engine::Image>();
  blue->color = {0, 0, 1, 1};
  back->SetActive(false);
  f = Render();
  EXPECT_GT(f.At(300, 640).b, 240);
  EXPECT_LT(f.At(420, 640).b, 20);
  EXPECT_GT(f.At(420, 640).g, 240);
  EXPECT_GE(backend_->Ui().LastStats().drawCalls, 2);
}

TEST_F(UiRender, TaggedRunsAndTheGoldIconFadeWithTheirTextAndItsCanvasGroup) {
  GameObject* canvas = MakeCanvas();
  engine::RichText::RegisterIcon("0", Sprite(keys::IconGold));
  engine::Text* text =
      MakeText(canvas, "<color=#ff0000>口口</color><icon name=0 </>", 120, {600, 160}, {0, 0});
  // The brightest red of the tagged run (left half) and gold of the icon (right part).
  auto peaks = [&](const Frame& f) {
    int red = 0, gold = 0;
    for (int y = 560; y < 720; ++y)
      for (int x = 60; x < 660; ++x) {
        Rgba p = f.At(x, y);
        if (p.g < 40 && p.b < 40) red = std::max(red, p.r);
        if (p.b < p.g / 2) gold = std::max(gold, p.g);
      }
    return std::pair{red, gold};
  };
  auto [red, gold] = peaks(Render());
  ASSERT_GT(red, 240);
  ASSERT_GT(gold, 150);

  text->color.w = 0.5f;
  auto [fadedRed, fadedGold] = peaks(Render());
  EXPECT_NEAR(fadedRed, red / 2, 12);
  EXPECT_NEAR(fadedGold, gold / 2, 12);

  text->color.w = 1.0f;
  canvas->AddComponent<engine::CanvasGroup>()->alpha = 0.25f;
  auto [groupRed, groupGold] = peaks(Render());
  EXPECT_NEAR(groupRed, red / 4, 12);
  EXPECT_NEAR(groupGold, gold / 4, 12);
}

TEST_F(UiRender, TextRimsAndShadowsDrawDarkInkAroundTheGlyphsOnly) {
  GameObject* canvas = MakeCanvas();
  auto* back = MakeRect("Back", canvas, {720, 1280})->AddComponent<engine::Image>();
  back->color = {0.5f, 0.5f, 0.5f, 1.0f};
  engine::Text* text = MakeText(canvas, "口A", 96, {400, 160}, {0, 0});
  text->color = {1, 1, 1, 1};
  auto ink = [](Rgba p) { return p.r < 50 && p.g < 50 && p.b < 50; };
  auto white = [](Rgba p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  // Ink left and right of the middle, and above and below it.
  auto sides = [&](const Frame& f) {
    return std::array{f.Count(160, 560, 360, 720, ink), f.Count(360, 560, 560, 720, ink),
                      f.Count(160, 560, 560, 640, ink), f.Count(160, 640, 560, 720, ink)};
  };
  Frame plain = Render();
  const int glyphs = plain.Count(160, 560, 560, 720, white);
  EXPECT_EQ(plain.Count(0, 0, 720, 1280, ink), 0);

  text->effect = engine::Text::Effect::Outline;
  text->effectColor = {0, 0, 0, 1};
  text->effectDistance = {3, 3};
  Frame rim = Render();
  for (int n : sides(rim)) EXPECT_GT(n, 150);
  EXPECT_EQ(rim.Count(0, 0, 720, 540, ink) + rim.Count(0, 740, 720, 1280, ink), 0);
  EXPECT_NEAR(rim.Count(160, 560, 560, 720, white), glyphs, glyphs / 5) << "the rim covers the glyphs";

  // A shadow only falls to one side: here down and to the right of each stroke.
  text->effect = engine::Text::Effect::Shadow;
  text->effectDistance = {4, -4};
  Frame shadow = Render();
  int right = 0, left = 0;
  for (int y = 560; y < 720; ++y)
    for (int x = 161; x < 559; ++x) {
      if (!ink(shadow.At(x, y))) continue;
      right += white(shadow.At(x - 4, y - 4));
      left += white(shadow.At(x + 4, y + 4));
    }
  EXPECT_GT(right, 100);
  EXPECT_LT(left, right / 10);
}

TEST_F(UiRender, TextsAlignWrapAndScaleInTheirRectangles) {
  GameObject* canvas = MakeCanvas();
  struct Case {
    engine::TextAnchor anchor;
    int x0, x1, y0, y1;  // where the ink must be, image coordinates
  };
  // A 400x200 box centred on the screen: x 160..560, y 540..740.
  const Case cases[] = {
      {engine::TextAnchor::UpperLeft, 160, 300, 540, 600},
      {engine::TextAnchor::MiddleCenter, 290, 430, 610, 670},
      {engine::TextAnchor::LowerRight, 420, 560, 680, 740},
  };
  engine::Text* t = MakeText(canvas, "Skiffs", 40, {400, 200}, {0, 0});
  auto ink = [](Rgba p) { return p.r > 100; };
  for (const Case& c : cases) {
    t->alignment = c.anchor;
    Frame f = Render();
    int inside = f.Count(c.x0, c.y0, c.x1, c.y1, ink);
    int all = f.Count(0, 0, 720, 1280, ink);
    EXPECT_GT(inside, 300) << static_cast<int>(c.anchor);
    EXPECT_EQ(inside, all) << static_cast<int>(c.anchor);
  }

  // Too long for its width: wraps into lines that stay inside the rectangle.
  t->alignment = engine::TextAnchor::UpperLeft;
  t->SetText("一二三四五六七八九十一二三四五六七八九十");
  Frame f = Render();
  EXPECT_EQ(f.Count(0, 0, 160, 1280, ink) + f.Count(560, 0, 720, 1280, ink), 0);
  EXPECT_GT(f.Count(160, 600, 560, 650, ink), 200);  // the second line
  t->wrap = false;
  f = Render();
  EXPECT_GT(f.Count(560, 540, 720, 600, ink), 100);  // one line running out on the right
  EXPECT_EQ(f.Count(160, 600, 560, 650, ink), 0);

  // Scaled up twice, the text is rasterised at twice the size, not stretched.
  t->SetText("Skiffs");
  t->alignment = engine::TextAnchor::MiddleCenter;
  Rect(&t->GetGameObject())->SetLocalScale(glm::vec3(2.0f));
  f = Render();
  EXPECT_GT(f.Count(0, 0, 720, 1280, ink), 4 * 300);
}

TEST(UiFontSetting, MissingFontNamesThePathOnceAndImagesStillDraw) {
  const char* before = std::getenv("SKIFFS_FONT");
  std::string saved = before ? before : "";
  setenv("SKIFFS_FONT", "/nonexistent/skiffs-font.ttc", 1);
  std::vector<std::string> errors;
  int cb = engine::Log::AddCallback([&](engine::LogSeverity s, std::string_view m) {
    if (s == engine::LogSeverity::Error) errors.emplace_back(m);
  });
  {
    std::string error;
    auto backend = engine::SdlBackend::CreateOffscreen(&error, 1.0f / 60);
    if (before)
      setenv("SKIFFS_FONT", saved.c_str(), 1);
    else
      unsetenv("SKIFFS_FONT");
    if (!backend) {
      engine::Log::RemoveCallback(cb);
      GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
    }
    engine::SdlBackend* b = backend.get();
    engine::App app(std::move(backend));
    auto* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* img = GameObject::CreateWith<engine::RectTransform>("Img", &canvas->GetTransform());
    img->AddComponent<engine::Image>()->color = {1, 1, 0, 1};
    auto* label = GameObject::CreateWith<engine::RectTransform>("Label", &canvas->GetTransform());
    label->AddComponent<engine::Text>()->SetText("开始游戏");
    app.Frame();
    app.Frame();
    auto px = b->ReadPixels();
    size_t mid = (640 * 720 + 360) * 4;
    EXPECT_GT(px[mid], 200);
    EXPECT_GT(px[mid + 1], 200);
  }
  engine::Log::RemoveCallback(cb);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/skiffs-font.ttc"), std::string::npos) << errors[0];
}

}  // namespace
