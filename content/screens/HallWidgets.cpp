/*
 * Makes the hall's UI objects in layers: Node creates a rectangle on the UI layer, Picture and
 * Label each put one graphic on such a node, and MakeButton is put together from those two.
 * Stretched and Backdrop make parts that fill their parent. The builders return the object or
 * component they made, so a screen can go on to wire it into its own fields.
 */
#include "content/screens/HallWidgets.h"

#include "content/SpriteKeys.h"
#include "content/screens/TextLooks.h"
#include "engine/assets/Assets.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

namespace content::hall {

// The cast is unchecked, so the object must have been created with a RectTransform, as Node does.
engine::RectTransform* Rect(engine::GameObject* go) {
  return static_cast<engine::RectTransform*>(&go->GetTransform());
}

engine::SpriteRef Sprite(const char* key) { return engine::Assets::Share<engine::Sprite>(key); }

namespace {
// Compares keys by content, not by pointer. A key missing from the table counts as unsliced, and a
// single nonzero inset is enough to slice.
bool Sliced(const char* key) {
  for (const auto& info : sprite_keys::All)
    if (std::string_view(info.key) == key) return info.border != std::array<int, 4>{0, 0, 0, 0};
  return false;
}
}  // namespace

engine::GameObject* Node(const std::string& name, engine::Transform* parent, glm::vec2 size, glm::vec2 pos) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  go->SetLayer(engine::kUiLayer);
  Rect(go)->SetSizeDelta(size);
  Rect(go)->SetAnchoredPosition(pos);
  return go;
}

engine::GameObject* Stretched(const std::string& name, engine::Transform* parent) {
  engine::GameObject* go = Node(name, parent, {0.0f, 0.0f});
  Rect(go)->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // With the anchors on the parent's opposite corners, a zero size delta leaves the rectangle
  // exactly as large as the parent.
  Rect(go)->SetSizeDelta({0.0f, 0.0f});
  return go;
}

engine::Image* Picture(const std::string& name, engine::Transform* parent, const char* sprite, glm::vec2 size,
                       glm::vec2 pos, bool hit) {
  engine::GameObject* go = Node(name, parent, size, pos);
  auto* image = go->AddComponent<engine::Image>();
  // A null sprite must skip this block, because Sliced compares the key as a string and cannot
  // take a null pointer.
  if (sprite) {
    image->sprite = Sprite(sprite);
    if (Sliced(sprite)) image->type = engine::ImageType::Sliced;
  }
  image->raycastTarget = hit;
  return image;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, int fontSize,
                    glm::vec2 size, glm::vec2 pos, glm::vec4 color, engine::TextAnchor align) {
  engine::GameObject* go = Node(name, parent, size, pos);
  auto* label = go->AddComponent<engine::Text>();
  label->fontSize = fontSize;
  label->alignment = align;
  label->color = color;
  label->wrap = false;
  // A label takes no hits, so a touch on a button's text falls to the button's picture.
  label->raycastTarget = false;
  label->SetText(text);
  return label;
}

engine::Button* MakeButton(const std::string& name, engine::Transform* parent, const char* sprite,
                           const char* pressed, glm::vec2 size, glm::vec2 pos, const std::string& label,
                           int fontSize) {
  engine::Image* image = Picture(name, parent, sprite, size, pos, true);
  engine::GameObject* go = &image->GetGameObject();
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = image;
  if (pressed) {
    button->transition = engine::Selectable::Transition::SpriteSwap;
    button->spriteState.pressed = Sprite(pressed);
  }
  // The label is 16 narrower and 8 lower than the button: a 420x96 button gets a 404x88 text. An
  // empty label creates no child.
  if (!label.empty())
    text_looks::ButtonShadow(
        Label("Text", &go->GetTransform(), label, fontSize, size - glm::vec2(16.0f, 8.0f)));
  return button;
}

engine::Image* Backdrop(engine::Transform* parent) {
  engine::GameObject* go = Stretched("Backdrop", parent);
  auto* image = go->AddComponent<engine::Image>();
  image->color = kBackdrop;
  return image;
}

}  // namespace content::hall
