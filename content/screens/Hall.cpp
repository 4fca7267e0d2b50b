// The hall's layout on the 720x1280 canvas, top to bottom: gold and settings; level star,
// experience bar and developer panel; nickname and best record; skin and map buttons on
// either side of the waiting skiff; the colour picker under it; the three shop skills;
// the start button and the 30-escort video start.
#include <array>
#include <cmath>

#include "content/SpriteKeys.h"
#include "content/screens/HallScreens.h"
#include "content/screens/HallWidgets.h"
#include "content/screens/TextLooks.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "game/config/NickName.h"
#include "game/screens/UIHall.h"
#include "game/screens/UIPropertyBtnBase.h"
#include "game/screens/UISkillBuyButton.h"
#include "game/sdk/APP.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIPressBtnAnimation.h"

namespace content {
namespace {

using namespace hall;
namespace sk = sprite_keys;

constexpr glm::vec2 kSkillSize{220.0f, 150.0f};
constexpr float kSkillY = -290.0f;
constexpr float kSkillX = 235.0f;
constexpr float kPressShift = -6.0f;

struct SkillLook {
  ShopSkillType type;
  const char* title;
};
constexpr std::array<SkillLook, 3> kSkills{{
    {ShopSkillType::SkillAttackRange, "攻击范围"},
    {ShopSkillType::SkillAttackRate, "攻击速度"},
    {ShopSkillType::SkillOfflineReward, "离线收益"},
}};

UIPropertyBtnBase* SkillButton(engine::Transform* parent, const SkillLook& look, float x) {
  engine::Image* face = Picture(std::string("Skill") + std::to_string(static_cast<int>(look.type)), parent,
                                sk::BtnYellow, kSkillSize, {x, kSkillY}, true);
  engine::GameObject* go = &face->GetGameObject();
  auto* buy = go->AddComponent<UISkillBuyButton>();
  buy->targetGraphic = face;
  buy->yOffset = kPressShift;
  auto* button = go->AddComponent<UIPropertyBtnBase>();
  button->ShopSkillType = look.type;
  button->buyBtn = buy;

  engine::GameObject* content = Node("Content", &go->GetTransform(), kSkillSize);
  engine::Transform* c = &content->GetTransform();
  buy->rectTransforms = {Rect(content)};
  Label("Title", c, look.title, 30, {200, 40}, {0, 46}, kDarkText);
  button->texValue = Label("Level", c, "", 26, {200, 34}, {0, 10}, kDarkText);
  button->uiUpGrapImage = Picture("UpArrow", c, sk::IconUpArrow, {30, 36}, {88, 48});
  button->imgGold = Picture("GoldIcon", c, sk::IconGold, {40, 40}, {-62, -36});
  button->texGold = Label("Price", c, "", 30, {130, 40}, {18, -36}, kDarkText);
  button->imgGoldAd = Picture("VideoIcon", c, sk::IconVideo, {44, 33}, {-70, -36});
  button->texAd = Label("AdText", c, UIPropertyBtnBase::kFreeUpgrade, 26, {140, 40}, {18, -36}, kDarkText);
  // Drawn last, over everything, while the button is locked: the button's own shape, dark.
  engine::Image* gray = Picture("Gray", &go->GetTransform(), sk::BtnYellow, kSkillSize);
  gray->color = {0.15f, 0.15f, 0.2f, 0.45f};
  gray->SetEnabled(false);
  button->uIEffects = {gray};
  return button;
}

// A screen taller than 9:16 gives the canvas more height than these places were laid out
// on: the rows above the waiting skiff keep their distance from the top edge and the rows
// under its colour picker theirs from the bottom, so the height opens around the skiff and
// not as an empty band under the last button. On 720x1280 nothing moves.
constexpr float kLaidOutHeight = 1280.0f;
constexpr float kPinnedRows = 200.0f;  // rows further from the middle than this go to an edge

void PinRowsToEdges(engine::Transform* root) {
  for (int i = 0; i < root->ChildCount(); ++i) {
    engine::RectTransform* row = Rect(&root->GetChild(i)->GetGameObject());
    const glm::vec2 at = row->AnchoredPosition();
    if (std::abs(at.y) < kPinnedRows) continue;
    const float edge = at.y > 0 ? 1.0f : 0.0f;
    row->SetAnchors({0.5f, edge}, {0.5f, edge});
    row->SetAnchoredPosition({at.x, at.y - (edge - 0.5f) * kLaidOutHeight});
  }
}

// A round picture button with its "new" badge as first child and its name under it.
engine::Button* BadgedButton(const char* name, engine::Transform* parent, const char* sprite, glm::vec2 pos,
                             const char* caption) {
  engine::Button* b = MakeButton(name, parent, sprite, nullptr, {128, 128}, pos);
  engine::Image* badge = Picture("Badge", &b->GetTransform(), sk::Badge, {36, 36}, {50, 50});
  badge->GetGameObject().SetActive(false);
  text_looks::Rim(Label("Caption", &b->GetTransform(), caption, 30, {160, 40}, {0, -86}));
  return b;
}

}  // namespace

engine::GameObject* BuildUIHall(engine::Transform* parent) {
  engine::GameObject* root = Stretched("UIHall", parent);
  engine::Transform* r = &root->GetTransform();
  auto* hallUi = root->AddComponent<UIHall>();
  hallUi->canvasGroup = root->AddComponent<engine::CanvasGroup>();

  // Gold and settings.
  Picture("GoldBack", r, sk::MsgBox, {300, 80}, {-190, 565});
  engine::Image* goldIcon = Picture("GoldImag", r, sk::IconGold, {64, 64}, {-300, 565});
  hallUi->GoldImag = Rect(&goldIcon->GetGameObject());
  hallUi->texGold =
      Label("Gold", r, "0", 40, {200, 64}, {-165, 565}, kGoldText, engine::TextAnchor::MiddleLeft);
  engine::Button* setting = MakeButton("Setbtn", r, sk::IconSettings, nullptr, {112, 112}, {290, 560});

  // Level, experience and the developer panel.
  engine::Image* star = Picture("Star", r, sk::IconStar, {96, 96}, {-300, 450});
  hallUi->imgStar = Rect(&star->GetGameObject());
  hallUi->texLevel = Label("Level", &star->GetTransform(), "0", 34, {96, 96}, {0, -4}, kDarkText);
  Picture("XPFrame", r, sk::ProgressFrame, {420, 44}, {-30, 450});
  engine::Image* fill = Picture("XPFill", r, sk::ProgressFill, {420, 44}, {-30, 450});
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = engine::Image::kOriginLeft;
  fill->SetFillAmount(0.0f);
  hallUi->imgXP = fill;
  hallUi->textXP = text_looks::Rim(Label("XP", r, "", 28, {400, 44}, {-30, 450}));
  engine::Button* dev = MakeButton("WG", r, sk::BtnGrey, nullptr, {96, 96}, {290, 440}, "开发", 28);

  // Nickname and best record.
  engine::Image* nameBack = Picture("NameField", r, sk::MsgBox, {400, 96}, {0, 330}, true);
  auto* field = nameBack->GetGameObject().AddComponent<engine::InputField>();
  field->targetGraphic = nameBack;
  field->characterLimit = kNickNameLimit;
  field->textComponent = Label("Text", &nameBack->GetTransform(), "", 36, {370, 70});
  engine::Text* placeholder = Label("Placeholder", &nameBack->GetTransform(), "输入昵称", 36, {370, 70});
  placeholder->color = {1.0f, 1.0f, 1.0f, 0.5f};
  field->placeholder = placeholder;
  hallUi->uerNameIput = field;
  engine::Button* more =
      MakeButton("MoreBtn", r, sk::BtnBlue, sk::BtnBluePressed, {96, 96}, {290, 330}, "更多", 28);
  // The "more games" page exists only on the one channel that has it.
  more->GetGameObject().SetActive(TJ::APP::Api::channel() == "oppo");
  hallUi->bestRecordTex = text_looks::Rim(Label("BestRecord", r, "", 32, {520, 50}, {0, 255}));

  // Skin and map lists beside the waiting skiff.
  engine::Button* skin = BadgedButton("BtnSkin", r, sk::BtnSkin, {-280, 120}, "皮肤");
  engine::Button* map = BadgedButton("BtnMap", r, sk::BtnMap, {280, 120}, "地图");

  // Colour picker.
  engine::Button* left = MakeButton("LeftSkin", r, sk::ArrowLeft, nullptr, {96, 96}, {-130, -150});
  engine::Button* right = MakeButton("RightSkin", r, sk::ArrowRight, nullptr, {96, 96}, {130, -150});
  // The colour preview: the hull colour as a disc, the light colour at its heart, on a
  // white rim so dark colours read against the floor.
  Picture("Swatch", r, sk::Disc, {116, 116}, {0, -150})->color = {1.0f, 1.0f, 1.0f, 0.9f};
  hallUi->bottomImag = Picture("Bottom", r, sk::Disc, {104, 104}, {0, -150});
  hallUi->lightImag = Picture("Light", r, sk::Disc, {56, 56}, {0, -150});

  // Shop skills.
  for (size_t i = 0; i < kSkills.size(); ++i)
    hallUi->uIPropertyBtnBases.push_back(
        SkillButton(r, kSkills[i], (static_cast<float>(i) - 1.0f) * kSkillX));

  // Starting a match.
  engine::Button* start =
      MakeButton("BtnStart", r, sk::BtnStart, sk::BtnStartPressed, {400, 140}, {0, -465}, "开始游戏", 52);
  auto* press = start->GetGameObject().AddComponent<UIPressBtnAnimation>();
  press->button = start;
  press->rectTransforms = {Rect(&start->GetTransform().GetChild(0)->GetGameObject())};
  press->yOffset = kPressShift;
  hallUi->btnAnimation = press;
  engine::Button* ad30 =
      MakeButton("BtnAD30", r, sk::BtnPurple, sk::BtnPurplePressed, {420, 96}, {0, -590}, "30护卫开局", 34);
  Picture("Video", &ad30->GetTransform(), sk::IconVideo, {56, 42}, {-160, 0});
  Rect(&ad30->GetTransform().GetChild(0)->GetGameObject())->SetAnchoredPosition({30, 0});

  PinRowsToEdges(r);
  hallUi->M_Buttons = {skin, ad30, setting, map, left, right, more, dev};
  hallUi->OnFirstHall = [] {
    if (GameMain* g = GameMain::Ins()) g->ShowOfflineReward();
  };
  return root;
}

}  // namespace content
