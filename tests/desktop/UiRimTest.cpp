// A text's rim drawn as one baked picture per glyph must look like the copy per offset it
// replaces: the same pixels on screen for overlay texts at their size, scaled and faded ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/desktop/render/OffscreenFixture.h"

namespace {

using engine::GameObject;

class UiRim : public test::OffscreenFixture {
 protected:
  engine::RectTransform* Add(const char* name, GameObject* parent, glm::vec2 size, glm::vec2 pos) {
    auto* go =
        GameObject::CreateWith<engine::RectTransform>(name, parent ? &parent->GetTransform() : nullptr);
    auto* rect = static_cast<engine::RectTransform*>(&go->GetTransform());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return rect;
  }
  engine::Text* AddText(GameObject* parent, const std::string& s, int size, glm::vec2 pos, float rim) {
    auto* t = Add("Text", parent, {600, 120}, pos)->GetGameObject().AddComponent<engine::Text>();
    t->SetText(s);
    t->fontSize = size;
    t->color = {1.0f, 0.9f, 0.3f, 1.0f};
    t->effect = engine::Text::Effect::Outline;
    t->effectColor = {0.04f, 0.06f, 0.14f, 0.85f};
    t->effectDistance = {rim, rim};
    return t;
  }
  GameObject* MakeCanvas() {
    auto* go = GameObject::CreateWith<engine::RectTransform>("Canvas");
    go->SetLayer(engine::kUiLayer);
    go->AddComponent<engine::Canvas>();
    go->AddComponent<engine::CanvasScaler>()->referenceResolution = {720, 1280};
    auto* back = Add("Back", go, {720, 1280}, {0, 0})->GetGameObject().AddComponent<engine::Image>();
    back->color = {0.2f, 0.55f, 0.7f, 1.0f};
    return go;
  }
  std::vector<uint8_t> Render(bool baked) {
    backend_->Ui().SetBakedRims(baked);
    app_->Frame();
    return backend_->ReadPixels();
  }
};

// How many channels differ by more than `tolerance`, and the largest difference.
std::pair<int, int> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  int over = 0, worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int d = std::abs(int(a[i]) - int(b[i]));
    worst = std::max(worst, d);
    over += d > tolerance;
  }
  return {over, worst};
}

int Rimmed(const std::vector<uint8_t>& px) {
  int n = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i] < 40 && px[i + 1] < 40 && px[i + 2] < 60;
  return n;
}

TEST_F(UiRim, BakedRimsMatchTheCopiesTheyReplace) {
  GameObject* canvas = MakeCanvas();
  AddText(canvas, "323 Shockoa 玩家", 40, {0, 400}, 2.0f);
  AddText(canvas, "击杀:0", 56, {0, 200}, 3.0f);
  // Scaled by its parent: the offsets fall between raster pixels.
  auto* scaled = Add("Scaled", canvas, {600, 200}, {0, -100});
  scaled->SetLocalScale(glm::vec3(1.37f));
  AddText(&scaled->GetGameObject(), "320 Abc", 44, {0, 0}, 2.0f);
  engine::Text* fading = AddText(canvas, "10 玩家", 48, {0, -400}, 2.0f);
  fading->color.w = 0.6f;

  std::vector<uint8_t> copies = Render(false);
  std::vector<uint8_t> baked = Render(true);
  KeepShot("skiffs_ui_rims.png");
  ASSERT_GT(Rimmed(copies), 2000) << "the texts have no rims to compare";
  // Rows 600..800 hold the scaled text; the others the overlay texts at their size.
  auto rows = [](const std::vector<uint8_t>& px, int y0, int y1) {
    return std::vector<uint8_t>(px.begin() + y0 * 720 * 4, px.begin() + y1 * 720 * 4);
  };
  for (auto [y0, y1] : {std::pair{0, 600}, std::pair{800, 1280}}) {
    auto [over, worst] = Differences(rows(copies, y0, y1), rows(baked, y0, y1), 3);
    EXPECT_LT(over, 30) << "rows " << y0 << ".." << y1 << ", worst channel difference " << worst;
  }
  // Between raster pixels the copies step where the baked rim blends: the same ink, a softer edge.
  const int scaledCopies = Rimmed(rows(copies, 600, 800)), scaledBaked = Rimmed(rows(baked, 600, 800));
  EXPECT_GT(scaledCopies, 1000);
  EXPECT_NEAR(scaledBaked, scaledCopies, scaledCopies / 10);

  // Drawn again, the baked rims come from the atlas: nothing new is rasterised.
  const size_t glyphs = backend_->Ui().Font().CachedGlyphs(), rims = backend_->Ui().Font().CachedRims();
  EXPECT_GT(rims, 10u);
  const int pages = backend_->Ui().AtlasPages();
  EXPECT_EQ(Render(true), baked);
  EXPECT_EQ(backend_->Ui().Font().CachedGlyphs(), glyphs);
  EXPECT_EQ(backend_->Ui().Font().CachedRims(), rims);
  EXPECT_EQ(backend_->Ui().AtlasPages(), pages);
}

}  // namespace
