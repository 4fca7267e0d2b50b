#include "content/templates/UIRadar.h"

#include "content/SpriteKeys.h"
#include "content/screens/TextLooks.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/UIRadar.h"

namespace content {

namespace {

using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec2 kMarkerSize{72.0f, 72.0f};
constexpr glm::vec2 kArrowSize{36.0f, 28.0f};
constexpr float kArrowOffset = 50.0f;  // from the marker's centre to the arrow's, along the arrow
constexpr int kScoreFontSize = 26;

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(&go->GetTransform()); }

GameObject* Node(const char* name, engine::Transform* parent, glm::vec2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  go->SetLayer(engine::kUiLayer);
  Rect(go)->SetSizeDelta(size);
  return go;
}

engine::SpriteRef Sprite(const char* key) { return engine::Assets::Share<engine::Sprite>(key); }

}  // namespace

GameObject* BuildUIRadar(engine::Transform* parent) {
  // The root spans the canvas so the moving part's local position is a canvas point
  // measured from the centre.
  GameObject* root = GameObject::CreateWith<RectTransform>("UIRadar", parent);
  root->SetLayer(engine::kUiLayer);
  RectTransform* rootRect = Rect(root);
  rootRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rootRect->SetSizeDelta({0.0f, 0.0f});
  UIRadar* radar = root->AddComponent<UIRadar>();

  GameObject* move = Node("Move", &root->GetTransform(), kMarkerSize);
  auto* bg = move->AddComponent<engine::Image>();
  bg->sprite = Sprite(sprite_keys::RadarMarker);
  bg->raycastTarget = false;

  // The arrow turns about the marker's centre, so it sits on a pivot at that centre.
  GameObject* rotate = Node("Rotate", &move->GetTransform(), {0.0f, 0.0f});
  GameObject* arrow = Node("Arrow", &rotate->GetTransform(), kArrowSize);
  Rect(arrow)->SetAnchoredPosition({0.0f, kArrowOffset});
  auto* arrowImage = arrow->AddComponent<engine::Image>();
  arrowImage->sprite = Sprite(sprite_keys::RadarArrow);
  arrowImage->raycastTarget = false;

  GameObject* num = Node("Num", &move->GetTransform(), kMarkerSize);
  auto* text = num->AddComponent<engine::Text>();
  text->fontSize = kScoreFontSize;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  text->wrap = false;
  // The number takes the bot's colour, as the marker does: the rim keeps it readable.
  text_looks::Rim(text);

  radar->img_bg = bg;
  radar->tex_num = text;
  radar->MoveTransform = Rect(move);
  radar->RotateTransform = Rect(rotate);
  return root;
}

void RegisterUIRadarTemplate() { engine::Templates::Register(std::string(UIRadar::Path), BuildUIRadar); }

}  // namespace content
