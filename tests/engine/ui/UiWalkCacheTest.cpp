// The UI walk kept between pointer events against the plain walk: one script of changes to a
// UI, played once with each, must give the same hits everywhere on the screen after every
// step and leave every rectangle's pose bit for bit where the other left it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiFixture.h"

using engine::GameObject;
using test::UiFixture;

namespace {

struct UiWalkCacheTest : UiFixture {
  ~UiWalkCacheTest() override { engine::UiTraversal::SetCaching(true); }

  struct Ui {
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;  // anchored off-centre, with a group
    GameObject* row = nullptr;    // a container without behaviours
    GameObject* bare = nullptr;   // a container whose subtree has no behaviours at all
    GameObject* knob = nullptr;   // moved by direct pose writes, as a dragged joystick knob is
    GameObject* a = nullptr;      // a and b overlap: their order decides the top
    GameObject* b = nullptr;
    GameObject* nested = nullptr;  // a nested canvas
    GameObject* camera = nullptr;
    GameObject* cameraCanvas = nullptr;
  };

  static std::string Bits(glm::vec3 v) {
    char out[96];
    std::snprintf(out, sizeof out, "%a,%a,%a", double(v.x), double(v.y), double(v.z));
    return out;
  }

  Ui Build() {
    Ui ui;
    ui.canvas = MakeCanvas("canvas");
    ui.panel = MakeRect("panel", ui.canvas, {500, 900}, {7.3f, -11.1f});
    Rect(ui.panel)->SetAnchors({0.13f, 0.21f}, {0.77f, 0.9f});
    ui.panel->AddComponent<engine::CanvasGroup>();
    ui.row = MakeRect("row", ui.panel, {300, 300}, {-20.7f, 30.1f});
    Rect(ui.row)->SetAnchors({0.43f, 0.39f}, {0.43f, 0.39f});
    ui.a = &MakeImage("a", ui.row, {120, 120}, {0, 0})->GetGameObject();
    ui.b = &MakeImage("b", ui.row, {120, 120}, {40, 40})->GetGameObject();
    ui.knob = &MakeImage("knob", ui.panel, {60, 60}, {-100.3f, -200.9f})->GetGameObject();
    Rect(ui.knob)->SetPivot({0.31f, 0.67f});
    // Off-centre anchors: a pose written directly comes back from the anchored position rounded.
    Rect(ui.knob)->SetAnchors({0.37f, 0.61f}, {0.37f, 0.61f});
    Rect(MakeRect("pip", ui.knob, {5, 5}))->SetAnchors({0.71f, 0.17f}, {0.71f, 0.17f});
    ui.bare = MakeRect("bare", ui.panel, {100, 100}, {1.1f, 2.2f});
    Rect(MakeRect("empty", ui.bare, {10, 10}))->SetAnchors({0.29f, 0.83f}, {0.29f, 0.83f});
    ui.nested = MakeRect("nested", ui.canvas, {200, 200}, {150, 300});
    ui.nested->AddComponent<engine::Canvas>();
    MakeImage("n", ui.nested, {200, 200});
    ui.camera = GameObject::Create("camera");
    ui.camera->GetTransform().SetPosition({0, 0, -10});
    auto* cam = ui.camera->AddComponent<engine::Camera>();
    ui.cameraCanvas = MakeCanvas("cameraCanvas");
    auto* cc = ui.cameraCanvas->GetComponent<engine::Canvas>();
    cc->renderMode = engine::RenderMode::ScreenSpaceCamera;
    cc->worldCamera = cam;
    MakeImage("c", ui.cameraCanvas, {250, 250}, {-200, 400});
    return ui;
  }

  // Every step of the script, each touching what the walk reads in another way.
  static std::vector<std::function<void(Ui&)>> Script() {
    auto rect = [](GameObject* go) { return static_cast<engine::RectTransform*>(&go->GetTransform()); };
    auto moveKnob = [rect](glm::vec2 p) {
      return [rect, p](Ui& ui) { rect(ui.knob)->SetLocalPosition({p, 0.0f}); };
    };
    return {
        [](Ui&) {},
        moveKnob({4321.987f, -0.00321f}),
        moveKnob({-0.1f, 3333.3f}),
        [rect](Ui& ui) {
          rect(ui.row)->SetLocalPosition({-1031.9f, 0.0123f, 0});
        },  // moves its children
        [](Ui& ui) { ui.b->GetTransform().SetSiblingIndex(0); },
        [](Ui& ui) { ui.row->SetActive(false); },
        moveKnob({55.5f, 66.6f}),
        [](Ui& ui) { ui.row->SetActive(true); },
        [rect](Ui& ui) {
          rect(ui.row)->SetSizeDelta({123.4f, 56.7f});
        },
        [rect](Ui& ui) {
          rect(ui.a)->SetSizeDelta({223.4f, 156.7f});
        },
        [](Ui& ui) { ui.bare->SetActive(false); },
        [](Ui& ui) {
          ui.bare->GetTransform().Find("empty")->SetLocalPosition({1234.567f, -0.0123f, 0});
        },
        [](Ui& ui) { ui.bare->SetActive(true); },
        [](Ui& ui) {
          ui.bare->GetTransform().Find("empty")->SetLocalPosition({-2345.678f, 0.0456f, 0});
        },
        [](Ui& ui) {
          ui.bare->GetTransform().Find("empty")->SetLocalPosition({3456.789f, -0.0789f, 0});
        },
        [rect](Ui& ui) {
          rect(ui.panel)->SetAnchoredPosition({-3.3f, 9.9f});
        },
        [](Ui& ui) { ui.a->GetTransform().SetParent(&ui.knob->GetTransform(), false); },
        moveKnob({-7777.77f, 0.0888f}),
        [](Ui& ui) { ui.a->GetComponent<engine::Image>()->SetEnabled(false); },
        [](Ui& ui) { ui.b->GetComponent<engine::Image>()->raycastTarget = false; },
        [](Ui& ui) { ui.panel->GetComponent<engine::CanvasGroup>()->blocksRaycasts = false; },
        [](Ui& ui) { ui.knob->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true; },
        [](Ui& ui) { ui.panel->GetComponent<engine::CanvasGroup>()->blocksRaycasts = true; },
        [](Ui& ui) { ui.nested->GetComponent<engine::Canvas>()->overrideSorting = true; },
        [](Ui& ui) { ui.nested->GetComponent<engine::Canvas>()->sortingOrder = -1; },
        [](Ui& ui) { ui.panel->AddComponent<engine::RectMask2D>(); },
        [](Ui& ui) {
          MakeImage("late", ui.row, {500, 500});
        },
        [](Ui& ui) { engine::DestroyImmediate(&ui.b->GetComponent<engine::Image>()->GetGameObject()); },
        [](Ui&) {  // the walk first, before anything else lays the root canvas out
          engine::Screen::SetSize(1080, 1920);
          engine::EventSystem::Current()->RaycastAll({0, 0});
        },
        moveKnob({-10.01f, 20.02f}),
        [](Ui& ui) {
          ui.camera->GetTransform().SetPosition({30, -40, -10});
        },
        [](Ui& ui) { ui.cameraCanvas->GetComponent<engine::Canvas>()->planeDistance = 50; },
        [](Ui& ui) { ui.camera->GetComponent<engine::Camera>()->fieldOfView = 40; },
        [](Ui& ui) {  // transforms that are no rectangles, in the middle of the UI
          auto* plain = GameObject::Create("plain", &ui.canvas->GetTransform());
          MakeImage("underPlain", GameObject::Create("q1", &plain->GetTransform()), {80, 80});
          MakeImage("underPlain2", GameObject::Create("q2", &plain->GetTransform()), {80, 80});
        },
        [](Ui& ui) { ui.canvas->GetTransform().Find("plain")->SetSiblingIndex(0); },
        [](Ui& ui) { ui.canvas->GetTransform().Find("plain/q2")->SetSiblingIndex(0); },
        [](Ui& ui) { engine::DestroyImmediate(&ui.canvas->GetTransform().Find("plain")->GetGameObject()); },
        moveKnob({1.5f, 2.25f}),
    };
  }

  // Plays the script, writing down after each step where a rectangle under the knob is, what a
  // grid of points hits and where every rectangle is.
  std::vector<std::string> Play(bool caching) {
    engine::UiTraversal::SetCaching(caching);
    Ui ui = Build();
    std::vector<std::string> trace;
    for (auto& step : Script()) {
      step(ui);
      std::string line;
      // Its own layout first: the climb to the root lays out the knob above it, moved or not.
      auto* pip = static_cast<engine::RectTransform*>(ui.knob->GetTransform().Find("pip"));
      for (const glm::vec3& corner : pip->GetWorldCorners()) line += Bits(corner) + " ";
      for (int y = 0; y <= 1920; y += 40) {
        for (int x = 0; x <= 1080; x += 40) {
          for (const auto& hit : engine::EventSystem::Current()->RaycastAll({float(x), float(y)}))
            line += hit.gameObject->Name() + " ";
          line += "|";
        }
      }
      for (GameObject* root : {ui.canvas, ui.cameraCanvas}) {
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
          line += t->GetGameObject().Name() + "@" + Bits(t->LocalPosition()) + " ";
      }
      trace.push_back(line);
    }
    engine::DestroyImmediate(ui.canvas);
    engine::DestroyImmediate(ui.cameraCanvas);
    engine::DestroyImmediate(ui.camera);
    engine::Screen::SetSize(720, 1280);
    return trace;
  }
};

TEST_F(UiWalkCacheTest, CachedWalkHitsAndLaysOutAsThePlainOneAfterEveryChange) {
  std::vector<std::string> plain = Play(false);
  std::vector<std::string> cached = Play(true);
  ASSERT_EQ(plain.size(), cached.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], cached[i]) << "after step " << i;
  // The script is worth running: the hits change along it.
  EXPECT_NE(plain.front(), plain.back());
}

}  // namespace
