// The screen manager: layers, opening and caching screens by key, closing, asynchronous
// opens, and pointer input reaching the topmost layer.
#include <gtest/gtest.h>

#include "engine/assets/Templates.h"
#include "engine/object/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/ui/AirUIBase.h"
#include "game/ui/UIMgr.h"
#include "tests/game/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Probe.h"

using engine::GameObject;
using TarvoBasic::UI::UIBase;
using TarvoBasic::UI::UIMgr;
using TarvoBasic::UI::UIType;
using uitest::MakeRect;
using uitest::Rect;

namespace {

// A screen whose layer, way of closing and depth are plain fields, so one class can stand in for
// many kinds of screen. With a journal attached it records each close under the key the manager
// opened it by.
class ProbeScreen : public UIBase {
 public:
  TarvoBasic::UI::UIType type = TarvoBasic::UI::UIType::WindowUI;
  int32_t closeType = kCloseDestroy;
  int32_t depth = -1;  // -1: the layer's
  test::Journal* journal = nullptr;

  TarvoBasic::UI::UIType UIType() const override { return type; }
  // A negative depth falls back to the base class, so by default the screen sorts with its layer
  // and needs no canvas of its own.
  int32_t UIDepth() const override { return depth < 0 ? UIBase::UIDepth() : depth; }
  int32_t CloseType() const override { return closeType; }
  void OnClose() override {
    // Recorded before the base class runs, while UIPath is certainly still set. The base call
    // stays, so the override only adds the record.
    if (journal) journal->Add("close " + UIPath);
    UIBase::OnClose();
  }
};

// Registers a few templates and builds a manager on the canvas that the base fixture provides.
// Screens are opened by key, and the keys differ in layer and in whether closing destroys or hides
// the screen.
struct UIMgrTest : uitest::UiTest {
  test::Journal journal;
  std::unique_ptr<UIMgr> mgr;

  UIMgrTest() {
    Screen("Test/UI/Window", UIType::WindowUI, UIBase::kCloseDestroy);
    Screen("Test/UI/Top", UIType::TopUI, UIBase::kCloseDestroy);
    Screen("Test/UI/Hiding", UIType::WindowUI, UIBase::kCloseHide);
    // Has no screen component on purpose: the manager has to add one itself.
    engine::Templates::Register("Test/UI/Bare", [](engine::Transform* parent) {
      return GameObject::CreateWith<engine::RectTransform>("Bare", parent);
    });
    // Comes last: the manager looks for the canvas while it is being constructed, and the base
    // fixture has created it by now.
    mgr = std::make_unique<UIMgr>();
  }
  // The destructor body runs before the base fixture is torn down, so the manager goes while the
  // canvas and the journal still exist.
  ~UIMgrTest() override { mgr.reset(); }

  void Screen(const std::string& key, UIType type, int32_t closeType) {
    // The maker captures this for the journal, so it may only run while this fixture lives. The
    // constructor registers its keys for every test anew.
    engine::Templates::Register(key, [this, type, closeType](engine::Transform* parent) {
      auto* go = GameObject::CreateWith<engine::RectTransform>("Screen", parent);
      Rect(go)->SetAnchors({0, 0}, {1, 1});
      auto* s = go->AddComponent<ProbeScreen>();
      // Set before the object is returned, because the manager asks the screen for its type to
      // choose the layer.
      s->type = type;
      s->closeType = closeType;
      s->journal = &journal;
      return go;
    });
  }
  GameObject* Layer(UIType t) { return mgr->GetUIParent(t); }
};

TEST_F(UIMgrTest, BuildsOneLayerPerTypeUnderMainInAscendingOrder) {
  engine::Transform* main = canvas->GetTransform().Find("Main");
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->ChildCount(), 9);
  const char* names[] = {"HUDUI",    "SceneBack", "SceneUI",   "WindowUI", "WarningUI",
                         "BannerUI", "LoadingUI", "DisplayUI", "TopUI"};
  for (int i = 0; i < 9; ++i) {
    GameObject& layer = main->GetChild(i)->GetGameObject();
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(layer.Name(), names[i]);
    EXPECT_EQ(&layer, Layer(TarvoBasic::UI::kAllUITypes[static_cast<size_t>(i)]));
    EXPECT_EQ(layer.Layer(), engine::kUiLayer);
    // Each layer lies 100 nearer than the one before: HUDUI at 200, SceneUI at 0, TopUI at -600.
    EXPECT_FLOAT_EQ(Rect(&layer)->AnchoredPosition3D().z, 200.0f - 100.0f * static_cast<float>(i));
    EXPECT_EQ(Rect(&layer)->GetRect().size, glm::vec2(720, 1280));  // stretched over the canvas
    auto* c = layer.GetComponent<engine::Canvas>();
    // The two lowest layers have no canvas and no raycaster of their own; from SceneUI up each
    // layer has both.
    if (i < 2) {
      EXPECT_EQ(c, nullptr);
      EXPECT_EQ(layer.GetComponent<engine::GraphicRaycaster>(), nullptr);
    } else {
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(c->overrideSorting);
      int value = static_cast<int>(TarvoBasic::UI::kAllUITypes[static_cast<size_t>(i)]);
      // A layer sorts by the number of its enum value, not by its index in the list. The value 2
      // is the one exception and sorts at 0.
      EXPECT_EQ(c->sortingOrder, value == 2 ? 0 : value);
      EXPECT_NE(layer.GetComponent<engine::GraphicRaycaster>(), nullptr);
    }
  }
}

// The screen's own type picks the parent layer, and opening resets its position so that it fills
// that layer. Identities start at 1 for a new manager and go up by one with each opened screen.
TEST_F(UIMgrTest, OpensOnTheScreensLayerFillingIt) {
  GameObject* top = mgr->CreateUIByPath("Test/UI/Top");
  GameObject* bare = mgr->CreateUIByPath("Test/UI/Bare");
  ASSERT_TRUE(top && bare);
  EXPECT_EQ(top->GetTransform().Parent(), &Layer(UIType::TopUI)->GetTransform());
  // A template without a screen component opens as a plain window screen.
  UIBase* plain = bare->GetComponent<UIBase>();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->UIType(), UIType::WindowUI);
  EXPECT_EQ(bare->GetTransform().Parent(), &Layer(UIType::WindowUI)->GetTransform());
  EXPECT_EQ(Rect(top)->GetRect().size, glm::vec2(720, 1280));
  EXPECT_EQ(Rect(top)->AnchoredPosition3D(), glm::vec3(0.0f));
  EXPECT_EQ(top->GetComponent<UIBase>()->GUID, 1);
  EXPECT_EQ(plain->GUID, 2);
  EXPECT_EQ(plain->UIPath, "Test/UI/Bare");
  EXPECT_EQ(plain->mgr, mgr.get());
}

// By default an open screen with the same key is returned again, switched back on if it was
// inactive, and it keeps its identity. Passing false always adds a second one.
TEST_F(UIMgrTest, OnlyOneReusesTheOpenScreenOtherwiseMakesAnother) {
  GameObject* first = mgr->CreateUIByPath("Test/UI/Window");
  int64_t id = first->GetComponent<UIBase>()->GUID;
  first->SetActive(false);
  EXPECT_EQ(mgr->CreateUIByPath("Test/UI/Window"), first);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->GetComponent<UIBase>()->GUID, id);

  GameObject* second = mgr->CreateUIByPath("Test/UI/Window", false);
  EXPECT_NE(second, first);
  EXPECT_EQ(mgr->OpenCount(), 2u);
  // With two screens open under one key, the lookup answers with the one opened first.
  EXPECT_EQ(&mgr->GetUIByPath("Test/UI/Window")->GetGameObject(), first);
  EXPECT_EQ(mgr->GetUIByPath("Test/UI/Nope"), nullptr);
  // Typed: the screen component as the asked type, or nothing.
  EXPECT_NE(mgr->CreateUIByPath<ProbeScreen>("Test/UI/Window"), nullptr);
  // The key matches an open screen, but it is not an AirUIBase, so the typed call answers with
  // null instead of a wrongly typed pointer.
  EXPECT_EQ(mgr->CreateUIByPath<AirUIBase>("Test/UI/Window"), nullptr);
}

// Hidden screens form a stack for each key. a is closed first and b second, so b comes back first.
// They had identities 1 and 2 and return with 3 and 4, so an old identity never refers to a
// reopened screen.
TEST_F(UIMgrTest, HidingScreensComeBackLastInFirstOutWithNewIdentities) {
  GameObject* a = mgr->CreateUIByPath("Test/UI/Hiding", false);
  GameObject* b = mgr->CreateUIByPath("Test/UI/Hiding", false);
  UIBase* ua = a->GetComponent<UIBase>();
  UIBase* ub = b->GetComponent<UIBase>();
  ua->Close();
  ub->Close();
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(mgr->OpenCount(), 0u);
  EXPECT_EQ(mgr->HiddenCount("Test/UI/Hiding"), 2u);
  EXPECT_EQ(mgr->GetUIByPath("Test/UI/Hiding"), nullptr);  // hidden ones are not "open"

  EXPECT_EQ(mgr->CreateUIByPath("Test/UI/Hiding", false), b);
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(ub->GUID, 3);
  EXPECT_EQ(mgr->CreateUIByPath("Test/UI/Hiding", false), a);
  EXPECT_EQ(ua->GUID, 4);
  // The stack is empty again, so this call has to build a third instance.
  GameObject* c = mgr->CreateUIByPath("Test/UI/Hiding", false);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  // Two closes were recorded and nothing more: coming back from hiding does not count as one.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"close Test/UI/Hiding", "close Test/UI/Hiding"}));
}

TEST_F(UIMgrTest, CloseDestroysHidesOrIsForced) {
  GameObject* w = mgr->CreateUIByPath("Test/UI/Window");
  GameObject* h = mgr->CreateUIByPath("Test/UI/Hiding", false);
  GameObject* h2 = mgr->CreateUIByPath("Test/UI/Hiding", false);
  int calls = 0;
  w->GetComponent<UIBase>()->OnCloseCall = [&] { ++calls; };
  // Taken before closing, because these references turn false when the object is destroyed, while
  // the raw pointers would simply be left dangling.
  engine::Ref<GameObject> rw(w), rh(h), rh2(h2);

  mgr->Close(w->GetComponent<UIBase>()->GUID);
  // The second argument overrides the screen's own close type: it is destroyed and must not join
  // the hidden ones, so the hidden count below stays 0 while h is still open.
  mgr->Close(h2->GetComponent<UIBase>()->GUID, true);
  mgr->Close(999);  // unknown: nothing
  app.Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(rw);
  EXPECT_FALSE(rh2);  // forced: destroyed although it hides
  EXPECT_TRUE(rh);
  EXPECT_EQ(mgr->HiddenCount("Test/UI/Hiding"), 0u);

  mgr->CreateUIByPath("Test/UI/Window");
  // Each screen closes in its own way: the window is destroyed, while h is hidden and raises the
  // hidden count to 1.
  mgr->CloseAll();
  app.Frame();
  EXPECT_EQ(mgr->OpenCount(), 0u);
  EXPECT_EQ(mgr->HiddenCount("Test/UI/Hiding"), 1u);
  EXPECT_FALSE(h->ActiveSelf());
}

// Covers both places where the manager keeps screens: one is destroyed while open, the other while
// hidden.
TEST_F(UIMgrTest, ScreensDestroyedBehindItsBackAreForgottenNotRevived) {
  GameObject* w = mgr->CreateUIByPath("Test/UI/Window");
  int64_t id = w->GetComponent<UIBase>()->GUID;
  GameObject* h = mgr->CreateUIByPath("Test/UI/Hiding");
  h->GetComponent<UIBase>()->Close();
  engine::Destroy(w);
  engine::Destroy(h);
  app.Frame();
  // The identity belongs to a destroyed screen. The call has to drop the entry without running the
  // screen's close code, so the journal still holds one line.
  mgr->Close(id);
  EXPECT_EQ(mgr->OpenCount(), 0u);
  EXPECT_EQ(journal.lines.size(), 1u);  // only the hidden one's own close
  // The only hidden entry for this key is dead. It must be skipped and a new screen built instead.
  GameObject* fresh = mgr->CreateUIByPath("Test/UI/Hiding");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->ActiveSelf());
}

TEST_F(UIMgrTest, MissingTemplateOpensNothing) {
  test::LogCapture logs;
  EXPECT_EQ(mgr->CreateUIByPath("Test/UI/Missing"), nullptr);
  EXPECT_EQ(mgr->CreateUIByPath<ProbeScreen>("Test/UI/Missing"), nullptr);
  EXPECT_EQ(mgr->OpenCount(), 0u);
}

// While a key is loading, further requests join that load, even the one that passes false for a
// second screen. The callbacks run in the order they were asked for, and all get the same object.
TEST_F(UIMgrTest, OverlappingAsyncOpensShareOneInstance) {
  std::vector<std::string> calls;
  GameObject* got[3] = {};
  mgr->CreateUIByPathAsync("Test/UI/Window", [&](GameObject* go) { calls.push_back("a"), got[0] = go; });
  mgr->CreateUIByPathAsync(
      "Test/UI/Window", [&](GameObject* go) { calls.push_back("b"), got[1] = go; }, false);
  mgr->CreateUIByPathAsync<ProbeScreen>("Test/UI/Window", [&](ProbeScreen* s) {
    calls.push_back("typed");
    got[2] = s ? &s->GetGameObject() : nullptr;
  });
  EXPECT_TRUE(mgr->Loading("Test/UI/Window"));
  // Nothing may be answered inside the call itself when the template has to be loaded first.
  EXPECT_TRUE(calls.empty());
  Frames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "typed"}));
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[1], got[0]);
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(mgr->OpenCount(), 1u);
  EXPECT_FALSE(mgr->Loading("Test/UI/Window"));
  EXPECT_EQ(got[0]->GetComponent<UIBase>()->UIPath, "Test/UI/Window");

  // Now open: answered at once, from the open screen.
  GameObject* again = nullptr;
  mgr->CreateUIByPathAsync("Test/UI/Window", [&](GameObject* go) { again = go; });
  // Checked before any frame runs, so the answer must have come during the call.
  EXPECT_EQ(again, got[0]);
  Frames(3);
  // The earlier callbacks were used up by their one answer and must not run again.
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(UIMgrTest, AsyncOpenOfAMissingTemplateAnswersWithNothingAndCanBeRetried) {
  test::LogCapture logs;
  int answers = 0;
  // A marker that is not null and is never dereferenced. Only a callback that really passes null
  // can change it to null.
  GameObject* got = reinterpret_cast<GameObject*>(1);
  mgr->CreateUIByPathAsync("Test/UI/Late", [&](GameObject* go) { ++answers, got = go; });
  Frames(3);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(got, nullptr);
  // The key must leave the loading state on failure too. Otherwise the retry below would join a
  // load that has already ended and never get an answer.
  EXPECT_FALSE(mgr->Loading("Test/UI/Late"));

  Screen("Test/UI/Late", UIType::WindowUI, UIBase::kCloseDestroy);
  mgr->CreateUIByPathAsync("Test/UI/Late", [&](GameObject* go) { ++answers, got = go; });
  Frames(3);
  EXPECT_EQ(answers, 2);
  EXPECT_NE(got, nullptr);
}

TEST_F(UIMgrTest, AsyncCompletionAfterTheManagerIsGoneDoesNothing) {
  int answers = 0;
  mgr->CreateUIByPathAsync("Test/UI/Window", [&](GameObject*) { ++answers; });
  // The manager goes while the load is still pending, so the completion arrives with nobody left
  // to use it. Neither the manager nor the caller's callback may be touched then.
  mgr.reset();
  Frames(3);
  EXPECT_EQ(answers, 0);
}

// Every layer from SceneUI up is a canvas of its own: without its raycaster no tap would land.
TEST_F(UIMgrTest, TopmostLayerTakesTheTap) {
  // Both buttons are 300 by 300 in the centre of full-screen parents, so they cover each other
  // exactly and one tap could hit either.
  auto addButton = [](GameObject* screen, int& clicks) {
    GameObject* b = MakeRect("button", screen, {300, 300});
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });
  };
  int windowClicks = 0, topClicks = 0;
  GameObject* window = mgr->CreateUIByPath("Test/UI/Window");
  GameObject* top = mgr->CreateUIByPath("Test/UI/Top");
  // The top screen's button is created first, so it cannot win merely by being the newest. The
  // order of the layers has to decide.
  addButton(top, topClicks);
  addButton(window, windowClicks);
  Tap(kCentre);
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(windowClicks, 0);
  top->GetComponent<UIBase>()->Close();
  // Lets the closed screen be destroyed, so its button is gone before the second tap.
  app.Frame();
  Tap(kCentre);
  EXPECT_EQ(windowClicks, 1);
}

TEST_F(UIMgrTest, OwnDepthGetsItsOwnCanvas) {
  GameObject* go = mgr->CreateUIByPath("Test/UI/Window");
  auto* s = go->GetComponent<ProbeScreen>();
  // The depth is still -1 here, so UIDepth returns the layer's value and no canvas may be added.
  s->SetChangeDepth();
  EXPECT_EQ(go->GetComponent<engine::Canvas>(), nullptr);  // depth equals the layer's
  // 150 differs from the layer's depth. The screen now needs its own sorting canvas, and a
  // raycaster with it so that its buttons still receive taps.
  s->depth = 150;
  s->SetChangeDepth();
  auto* c = go->GetComponent<engine::Canvas>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->overrideSorting);
  EXPECT_EQ(c->sortingOrder, 150);
  EXPECT_NE(go->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

TEST_F(UIMgrTest, WithoutTheCanvasItLogsAndOpensNothing) {
  test::LogCapture logs;
  mgr.reset();
  // Immediate, because the new manager searches for the canvas on the very next line, with no
  // frame in which a delayed destruction could take effect.
  engine::DestroyImmediate(canvas);
  mgr = std::make_unique<UIMgr>();
  // A failed search leaves a manager that can still be called: opening a screen and asking for a
  // layer both answer with null.
  EXPECT_FALSE(mgr->Usable());
  EXPECT_EQ(logs.Matching("UIRoot not found").size(), 1u);
  EXPECT_EQ(mgr->CreateUIByPath("Test/UI/Window"), nullptr);
  EXPECT_EQ(mgr->GetUIParent(UIType::WindowUI), nullptr);
}

// ---- the game's screen base ----

class ButtonsScreen : public AirUIBase {
 public:
  // Set by the template right after the component is added, so it is in place before the first
  // click.
  std::vector<std::string>* clicks = nullptr;
  void OnButtonClickCallBack(std::string name, engine::Button* button) override {
    // Adds the button's place in M_Buttons to the reported name, so a name paired with the wrong
    // button shows up as "@1" or "@?".
    clicks->push_back(name + (button == M_Buttons[0].Get()   ? "@0"
                              : button == M_Buttons[1].Get() ? "@1"
                                                             : "@?"));
  }
};

TEST_F(UIMgrTest, GameScreensReportButtonClicksByNameAndCloseByTheirCloseButton) {
  std::vector<std::string> clicks, sounds;
  TarvoBasic::UI::UIHooks::PlayAudio = [&](const std::string& key) { sounds.push_back(key); };
  engine::Templates::Register("Test/UI/Buttons", [&](engine::Transform* parent) {
    auto* go = GameObject::CreateWith<engine::RectTransform>("Buttons", parent);
    Rect(go)->SetAnchors({0, 0}, {1, 1});
    auto button = [&](const char* name, glm::vec2 pos) {
      GameObject* b = MakeRect(name, go, {100, 100}, pos);
      b->AddComponent<engine::Image>();
      return b->AddComponent<engine::Button>();
    };
    auto* s = go->AddComponent<ButtonsScreen>();
    s->clicks = &clicks;
    // Elements of a braced list are evaluated from left to right, so BtnSkin becomes button 0 and
    // BtnMap button 1, as the click records expect.
    s->M_Buttons = {button("BtnSkin", {-200, 0}), button("BtnMap", {200, 0})};
    s->M_CloseButton = button("Close", {0, 400});
    return go;
  });
  GameObject* go = mgr->CreateUIByPath("Test/UI/Buttons");
  ASSERT_NE(go, nullptr);
  go->GetTransform().Find("BtnMap")->GetGameObject().SetName("Renamed");  // the name at creation counts

  // The buttons are 100 wide and 400 apart, so each tap reaches just one of them. The second still
  // reports "BtnMap", although the object is called "Renamed" by now.
  Tap(kCentre + glm::vec2(-200, 0));
  Tap(kCentre + glm::vec2(200, 0));
  EXPECT_EQ(clicks, (std::vector<std::string>{"BtnSkin@0", "BtnMap@1"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Audio/UIClick.wav", "Audio/UIClick.wav"}));

  // The screen is destroyed by the tap below, so its fate is read through this reference and not
  // through go.
  engine::Ref<GameObject> ref(go);
  Tap(kCentre + glm::vec2(0, 400));
  EXPECT_FALSE(ref);
  EXPECT_EQ(mgr->OpenCount(), 0u);
  EXPECT_EQ(sounds.size(), 2u);  // closing makes no click sound
}

}  // namespace
