// "Game/UI/UISettle": the victory or defeat banner, the rank text or the destroyed stamp
// with the grey model, the match figures with the gold, the tripled-gold video button and
// the continue button, top to bottom without overlap.
#include "content/SpriteKeys.h"
#include "content/screens/MatchScreens.h"
#include "content/screens/TextLooks.h"
#include "engine/assets/Templates.h"
#include "engine/render/Material.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/UISettle.h"
#include "game/shell/GameMain.h"

namespace content {

namespace {

using engine::GameObject;
using namespace screen_kit;

// Dark text on the light figures panel.
constexpr glm::vec4 kInk{0.3f, 0.2f, 0.1f, 1.0f};

// Builds one state with two tracks: the given panel pops in by scale while the figures fade in.
// The track paths match node names set in BuildSettle, so renaming VicPanel, FailPanel or Stats
// there needs the same change in the paths.
engine::AnimState PanelPop(const char* state, const char* panel) {
  engine::AnimState s;
  s.name = state;
  engine::AnimTrack pop;
  pop.path = panel;
  pop.property = engine::AnimProperty::LocalScale;
  // Each key is a time and a value: the panel grows from 0.6 to 1.1 at time 0.25, overshooting,
  // and settles at full size at 0.4.
  pop.keys = {{0.0f, glm::vec3(0.6f)}, {0.25f, glm::vec3(1.1f)}, {0.4f, glm::vec3(1.0f)}};
  s.tracks.push_back(pop);
  engine::AnimTrack fade;
  fade.path = "Stats";
  fade.property = engine::AnimProperty::CanvasGroupAlpha;
  // The two zero keys hold the figures invisible until 0.2; they are fully opaque at 0.6, which is
  // 0.2 after the panel has settled.
  fade.keys = {{0.0f, glm::vec3(0.0f)}, {0.2f, glm::vec3(0.0f)}, {0.6f, glm::vec3(1.0f)}};
  s.tracks.push_back(fade);
  return s;
}

// The word on a ribbon: on its face, under the star.
void BannerTitle(GameObject* banner, const char* word) {
  text_looks::Rim(AddText(Node("Title", banner, {400.0f, 100.0f}, {0.0f, -8.0f}), word, 64), 3.0f);
}

// Builds the whole tree once for both outcomes and hands the parts that differ to UISettle through
// its fields, so each field set below must keep pointing at the node it belongs to.
GameObject* BuildSettle(engine::Transform* parent) {
  GameObject* root = Root("UISettle", parent);
  Backdrop(root, 0.85f);
  auto* settle = root->AddComponent<UISettle>();

  GameObject* vic = Node("VicPanel", root, {720.0f, 440.0f}, {0.0f, 360.0f});
  GameObject* vicBanner = Node("Banner", vic, {560.0f, 200.0f}, {0.0f, 110.0f});
  AddImage(vicBanner, sprite_keys::BannerVictory);
  BannerTitle(vicBanner, "胜利");
  AddImage(Node("Shine", vic, {300.0f, 300.0f}, {0.0f, -110.0f}), sprite_keys::Glow,
           {1.0f, 0.85f, 0.3f, 0.5f});
  AddImage(Node("Medal", vic, {128.0f, 150.0f}, {0.0f, -100.0f}), sprite_keys::Medal1);
  settle->vicPanel = vic;

  // Takes the same 720x440 rectangle as the victory panel, and is kept in a field of its own so
  // that either can be shown without the other.
  GameObject* fail = Node("FailPanel", root, {720.0f, 440.0f}, {0.0f, 360.0f});
  GameObject* failBanner = Node("Banner", fail, {560.0f, 200.0f}, {0.0f, 110.0f});
  AddImage(failBanner, sprite_keys::BannerDefeat);
  BannerTitle(failBanner, "失败");
  GameObject* rank = Node("FailText", fail, {400.0f, 72.0f}, {0.0f, -20.0f});
  settle->FailText =
      AddText(rank, "排名 2nd", 52, engine::TextAnchor::MiddleCenter, {1.0f, 0.85f, 0.4f, 1.0f});
  // A destroyed skiff: a pale glow behind the grey wreck and the stamp pressed over its
  // lower right, slightly turned as a rubber stamp lands.
  GameObject* soul = Node("SoulPar", fail, {220.0f, 220.0f}, {0.0f, -130.0f});
  AddImage(soul, sprite_keys::Glow, {0.7f, 0.85f, 1.0f, 0.5f});
  settle->soulPar = soul;
  GameObject* model = Node("FailModel", fail, {140.0f, 140.0f}, {0.0f, -130.0f});
  // The craft is about one unit long: scaled to fill the rectangle, turned to show its top.
  model->GetTransform().SetLocalScale(glm::vec3(100.0f));
  model->GetTransform().SetLocalEulerAngles({-60.0f, 0.0f, 0.0f});
  // A model placed under this transform inherits its scale and turn, so a length of 1 becomes 100
  // units inside the 140-unit rectangle.
  settle->failModelParent = &model->GetTransform();
  // Before its turn the stamp spans 40 to 170 across and the model's rectangle -70 to 70, so it
  // covers only the right edge of the wreck.
  GameObject* stamp = Node("FailImage", fail, {130.0f, 130.0f}, {105.0f, -145.0f});
  stamp->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -15.0f});
  AddImage(stamp, sprite_keys::StampDestroyed);
  settle->FailImage = stamp;
  // A new material is made for each screen built, so this grey is not shared between two of them.
  auto gray = std::make_shared<engine::Material>();
  gray->color = {0.55f, 0.55f, 0.55f, 1.0f};
  settle->modelGray = gray;
  settle->failPanel = fail;

  // The outcome panels end at 140 and this one spans -140 to 120; the triple button follows from
  // -310 to -190 and the continue button from -476 to -364. Changing a height or position means
  // checking these gaps again.
  GameObject* stats = Node("Stats", root, {560.0f, 260.0f}, {0.0f, -10.0f});
  // The fade track in PanelPop drives a CanvasGroup's alpha, so this node needs the component for
  // the fade to work.
  stats->AddComponent<engine::CanvasGroup>();
  AddImage(stats, sprite_keys::Panel, {1.0f, 1.0f, 1.0f, 0.9f});
  settle->killTex = AddText(Node("Kill", stats, {480.0f, 60.0f}, {0.0f, 80.0f}), "击杀 0", 40,
                            engine::TextAnchor::MiddleCenter, kInk);
  settle->rankTex = AddText(Node("Rank", stats, {480.0f, 60.0f}, {0.0f, 10.0f}), "数量 0", 40,
                            engine::TextAnchor::MiddleCenter, kInk);
  // The markup draws icon 0, which RegisterMatchScreens registers before it registers this
  // template.
  settle->coinTex = AddText(Node("Coin", stats, {480.0f, 64.0f}, {0.0f, -70.0f}), "<icon name=0 </>+0", 44,
                            engine::TextAnchor::MiddleCenter, {0.8f, 0.42f, 0.0f, 1.0f});

  // No label is passed, so AddButton adds no text child; the video icon and the amount are added
  // by hand, raised by the same 6 units as an ordinary label.
  engine::Button* triple = AddButton(UISettle::kTriple, root, {440.0f, 120.0f}, {0.0f, -250.0f},
                                     sprite_keys::BtnGreen, sprite_keys::BtnGreenPressed);
  AddImage(Node("Video", &triple->GetGameObject(), {64.0f, 48.0f}, {-150.0f, 6.0f}), sprite_keys::IconVideo);
  settle->coinTexx3 = AddText(Node("Coin", &triple->GetGameObject(), {300.0f, 80.0f}, {30.0f, 6.0f}),
                              "<icon name=0 </>+0", 44);

  engine::Button* next =
      AddButton(UISettle::kContinue, root, {320.0f, 112.0f}, {0.0f, -420.0f}, sprite_keys::BtnContinueWin,
                sprite_keys::BtnContinueWinPressed, "继续", 44);
  // The button stores its target as a general graphic. AddButton always puts an Image there, so
  // the cast succeeds.
  settle->continueBtnImg = dynamic_cast<engine::Image*>(next->targetGraphic.Get());
  // The button is created with the victory pair; both pairs are stored so that the look can be
  // switched to match the outcome.
  settle->vicSprite = Sprite(sprite_keys::BtnContinueWin);
  settle->vicPSprite = Sprite(sprite_keys::BtnContinueWinPressed);
  settle->failSprite = Sprite(sprite_keys::BtnContinueFail);
  settle->failPSprite = Sprite(sprite_keys::BtnContinueFailPressed);
  settle->M_Buttons = {next, triple};

  auto* animator = root->AddComponent<engine::Animator>();
  // Both states carry the same fade of the figures and differ only in the panel that pops.
  animator->AddState(PanelPop("Vic", "VicPanel"));
  animator->AddState(PanelPop("Fail", "FailPanel"));
  settle->animator = animator;
  return root;
}

}  // namespace

// The key comes from GameMain, so code that opens the screen through that constant reaches this
// builder.
void RegisterSettleScreen() { engine::Templates::Register(GameMain::UISettlePath, BuildSettle); }

}  // namespace content
