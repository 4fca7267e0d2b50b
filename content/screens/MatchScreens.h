// The match screens' templates (HUD, message layers, results, skin and map selection with
// their cards) and the small layout kit they are built with. Positions are canvas units
// on the 720x1280 portrait canvas, measured from the parent's centre unless anchored.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace content {

void RegisterMatchScreens();

void RegisterPlayScreen();
void RegisterSimpleMsgScreens();
void RegisterSettleScreen();
void RegisterSkinScreen();
void RegisterMapScreen();

namespace screen_kit {

engine::RectTransform* Rect(engine::GameObject* go);
// A rectangle anchored at the parent's centre (or at `anchor`, pivot alike) at `pos`.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                         glm::vec2 pos = {0.0f, 0.0f}, glm::vec2 anchor = {0.5f, 0.5f});
// A screen root spanning its layer.
engine::GameObject* Root(const std::string& name, engine::Transform* parent);
void Stretch(engine::GameObject* go);
engine::SpriteRef Sprite(const char* key);
engine::Image* AddImage(engine::GameObject* go, const char* spriteKey, glm::vec4 color = glm::vec4(1.0f),
                        bool raycast = false);
engine::Text* AddText(engine::GameObject* go, const std::string& text, int fontSize,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                      glm::vec4 color = glm::vec4(1.0f));
// A sprite-swap button named `name` with an optional centred label (its child "Text").
engine::Button* AddButton(const std::string& name, engine::GameObject* parent, glm::vec2 size, glm::vec2 pos,
                          const char* sprite, const char* pressed, const std::string& label = {},
                          int fontSize = 40);
// A dimmed full-screen backdrop that also keeps pointer input from what lies behind.
engine::GameObject* Backdrop(engine::GameObject* root, float alpha = 0.65f);

}  // namespace screen_kit
}  // namespace content
