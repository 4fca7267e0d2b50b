/*
 * Registers the match templates and holds the layout kit their builders share.
 * RegisterMatchScreens makes sure the coin icon exists, then calls one registration function for
 * each group of screens. In the kit, Node and Root create rectangles on the UI layer, AddImage and
 * AddText put a graphic on an existing object, and AddButton and Backdrop are composed from these.
 */
#include "content/screens/MatchScreens.h"

#include "content/SpriteKeys.h"
#include "content/screens/TextLooks.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Canvas.h"

namespace content {

// The icon is registered only while its name is free, so a repeated call keeps the one already
// there.
void RegisterMatchScreens() {
  // The coin texts draw icon 0 as the gold icon.
  if (!engine::RichText::FindIcon("0"))
    engine::RichText::RegisterIcon("0", screen_kit::Sprite(sprite_keys::IconGold));
  RegisterPlayScreen();
  RegisterSimpleMsgScreens();
  RegisterSettleScreen();
  RegisterSkinScreen();
  RegisterMapScreen();
}

namespace screen_kit {

using engine::GameObject;

engine::RectTransform* Rect(GameObject* go) {
  return static_cast<engine::RectTransform*>(&go->GetTransform());
}

GameObject* Node(const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 pos,
                 glm::vec2 anchor) {
  GameObject* go =
      GameObject::CreateWith<engine::RectTransform>(name, parent ? &parent->GetTransform() : nullptr);
  go->SetLayer(engine::kUiLayer);
  engine::RectTransform* r = Rect(go);
  r->SetAnchors(anchor, anchor);
  // Anchor and pivot are the same point, so pos is the offset between matching corners: anchor {0,
  // 1} with pos {84, -84} puts the top left corner 84 right of and 84 below the parent's.
  r->SetPivot(anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return go;
}

// Overwrites anchors, pivot, size and position together, so a node made with any other layout
// still ends up filling its parent.
void Stretch(GameObject* go) {
  engine::RectTransform* r = Rect(go);
  r->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  r->SetPivot({0.5f, 0.5f});
  r->SetSizeDelta({0.0f, 0.0f});
  r->SetAnchoredPosition({0.0f, 0.0f});
}

GameObject* Root(const std::string& name, engine::Transform* parent) {
  GameObject* go = GameObject::CreateWith<engine::RectTransform>(name, parent);
  go->SetLayer(engine::kUiLayer);
  Stretch(go);
  return go;
}

engine::SpriteRef Sprite(const char* key) {
  // A null key gives an empty reference, which lets AddImage make a plain coloured rectangle, as
  // Backdrop does.
  return key ? engine::Assets::Share<engine::Sprite>(key) : engine::SpriteRef();
}

engine::Image* AddImage(GameObject* go, const char* spriteKey, glm::vec4 color, bool raycast) {
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = Sprite(spriteKey);
  // The key must be known to be non-null before the string comparison below. Without a table entry
  // that has a nonzero border, the image keeps its default type.
  if (image->sprite && spriteKey) {
    for (const auto& info : sprite_keys::All) {
      if (std::string_view(info.key) == spriteKey && info.border != std::array<int, 4>{0, 0, 0, 0})
        image->type = engine::ImageType::Sliced;
    }
  }
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

engine::Text* AddText(GameObject* go, const std::string& text, int fontSize, engine::TextAnchor align,
                      glm::vec4 color) {
  auto* t = go->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  t->wrap = false;
  t->SetText(text);
  return t;
}

engine::Button* AddButton(const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 pos,
                          const char* sprite, const char* pressed, const std::string& label, int fontSize) {
  GameObject* go = Node(name, parent, size, pos);
  engine::Image* image = AddImage(go, sprite, glm::vec4(1.0f), true);
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = image;
  if (pressed) {
    button->transition = engine::Selectable::Transition::SpriteSwap;
    button->spriteState.pressed = Sprite(pressed);
  }
  if (!label.empty()) {
    // The text is inset by 24 and 16 and raised by 6: a 320x112 button gets a 296x96 label whose
    // centre lies 6 above the button's.
    GameObject* text = Node("Text", go, size - glm::vec2(24.0f, 16.0f), {0.0f, 6.0f});
    text_looks::ButtonShadow(AddText(text, label, fontSize));
  }
  return button;
}

GameObject* Backdrop(GameObject* root, float alpha) {
  GameObject* go = Node("Backdrop", root, {0.0f, 0.0f});
  Stretch(go);
  // The raycast flag is what makes the backdrop stop pointer input; AddImage leaves it off by
  // default.
  AddImage(go, nullptr, {0.0f, 0.0f, 0.0f, alpha}, true);
  return go;
}

}  // namespace screen_kit
}  // namespace content
