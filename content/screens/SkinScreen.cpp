// "Game/UI/UISkin" and its card "Game/UI/UISkinItem"; the map screen shares the frame and
// the card body (SelectFrame, BuildCardBody).
#include "content/screens/SkinScreen.h"

#include "content/SpriteKeys.h"
#include "engine/assets/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/UISkin.h"
#include "game/ui/Empty4Raycast.h"

namespace content {

using engine::GameObject;
using namespace screen_kit;

// Dark text on the light panel.
constexpr glm::vec4 kPanelInk{0.16f, 0.18f, 0.26f, 1.0f};

// Everything here depends on the screen that `make` adds to the root: the carousel, the arrows and
// the close button are stored in its fields, so `make` must return a component and not null.
GameObject* SelectFrame(const char* name, const char* title, engine::Transform* parent,
                        UISelectScreen* (*make)(GameObject*)) {
  GameObject* root = Root(name, parent);
  Backdrop(root);
  UISelectScreen* screen = make(root);
  AddImage(Node("Panel", root, {680.0f, 920.0f}, {0.0f, 10.0f}), sprite_keys::Panel);
  AddText(Node("Title", root, {360.0f, 72.0f}, {0.0f, 400.0f}), title, 50, engine::TextAnchor::MiddleCenter,
          kPanelInk);

  GameObject* flow = Node("ScrollFlow", root, {720.0f, 480.0f}, {0.0f, 25.0f});
  flow->AddComponent<TarvoBasic::UI::Empty4Raycast>();
  auto* carousel = flow->AddComponent<TarvoBasic::UI::UIScrollFlowMgr>();
  carousel->Width = 1100.0f;
  screen->scrollFlow = carousel;

  engine::Button* left =
      AddButton("LeftBtn", root, {112.0f, 112.0f}, {-270.0f, -330.0f}, sprite_keys::ArrowLeft, nullptr);
  engine::Button* right =
      AddButton("RightBtn", root, {112.0f, 112.0f}, {270.0f, -330.0f}, sprite_keys::ArrowRight, nullptr);
  AddText(Node("Hint", root, {300.0f, 48.0f}, {0.0f, -330.0f}), "左右滑动选择", 30,
          engine::TextAnchor::MiddleCenter, {kPanelInk.x, kPanelInk.y, kPanelInk.z, 0.6f});
  // Left is index 0 and right is index 1.
  screen->M_Buttons = {left, right};
  screen->M_CloseButton =
      AddButton("CloseBtn", root, {104.0f, 104.0f}, {282.0f, 430.0f}, sprite_keys::IconClose, nullptr);
  return root;
}

// `item` must already exist, since its fields are filled as the parts are made. The picture, mask
// and lock share `imageY`; the unlock text and button share `buttonY`. With the skin card's 70 and
// -140, the picture covers y -40 to 180 and the button -188 to -92, inside a card reaching from
// -220 to 220.
void BuildCardBody(GameObject* card, UISFCardItem* item, float imageY, float buttonY) {
  auto* group = card->AddComponent<engine::CanvasGroup>();
  auto* rect = Rect(card);
  item->canvasGroup = group;
  item->rect = rect;
  // The card itself takes the touch, so a drag on it moves the carousel.
  AddImage(card, sprite_keys::CardBg, glm::vec4(1.0f), true);

  GameObject* picture = Node("ShopImage", card, {220.0f, 220.0f}, {0.0f, imageY});
  // Built without a sprite; the item keeps the image so that one can be set later.
  item->shopImage = AddImage(picture, nullptr);
  GameObject* mask = Node("GrayMask", card, {220.0f, 220.0f}, {0.0f, imageY});
  // Round like the pictures' own backdrops.
  item->UIEffects.push_back(
      engine::Ref<engine::Behaviour>(AddImage(mask, sprite_keys::Disc, {0.0f, 0.0f, 0.0f, 0.35f})));
  GameObject* lock = Node("Lock", card, {64.0f, 80.0f}, {0.0f, imageY});
  AddImage(lock, sprite_keys::IconLock);
  item->loackImage = lock;

  // Takes the same spot as the button below, so the two overlap if both are shown.
  GameObject* info = Node("LevelInfo", card, {280.0f, 64.0f}, {0.0f, buttonY});
  item->levelInfoTex =
      AddText(info, "等级 0 解锁", 34, engine::TextAnchor::MiddleCenter, {0.45f, 0.25f, 0.05f, 1.0f});

  engine::Button* button = AddButton("UsedBtn", card, {240.0f, 96.0f}, {0.0f, buttonY}, sprite_keys::BtnGreen,
                                     nullptr, "使用", 38);
  GameObject& bgo = button->GetGameObject();
  auto* press = bgo.AddComponent<UIPressBtnAnimation>();
  press->button = button;
  press->yOffset = -6.0f;
  // The label is found by its child name "Text". Without such a child, `btnTex` stays unset and
  // the press component gets no rect to work on.
  if (GameObject* label =
          bgo.GetTransform().Find("Text") ? &bgo.GetTransform().Find("Text")->GetGameObject() : nullptr) {
    press->rectTransforms.push_back(Rect(label));
    item->btnTex = label->GetComponent<engine::Text>();
  }
  item->UsedBtn = press;
  // Entries are told apart by index alone, so keep the order; index 0 is the green sprite the
  // button starts with.
  item->sprites = {Sprite(sprite_keys::BtnGreen), Sprite(sprite_keys::BtnGrey), Sprite(sprite_keys::BtnBlue)};
}

namespace {

GameObject* BuildSkinCard(engine::Transform* parent) {
  GameObject* card = Node("UISkinItem", nullptr, {300.0f, 440.0f});
  // The card is made loose and attached afterwards; false keeps its local placement instead of its
  // world one.
  if (parent) card->GetTransform().SetParent(parent, false);
  auto* item = card->AddComponent<UISFSkinItem>();
  BuildCardBody(card, item, 70.0f, -140.0f);
  return card;
}

// A plain function, because SelectFrame takes a function pointer; returning the base type keeps
// the frame independent of UISkin.
UISelectScreen* MakeSkin(GameObject* root) { return root->AddComponent<UISkin>(); }

}  // namespace

void RegisterSkinScreen() {
  engine::Templates::Register(
      "Game/UI/UISkin", [](engine::Transform* p) { return SelectFrame("UISkin", "选择皮肤", p, MakeSkin); });
  // The key comes from UISkin itself, so the screen and this registration cannot drift apart.
  engine::Templates::Register(UISkin::kItemPath, BuildSkinCard);
}

}  // namespace content
