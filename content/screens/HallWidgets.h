// Building blocks of the hall's screen templates: rectangles, pictures, labels and
// buttons on the 720x1280 canvas, positioned from the parent's centre (y up).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content::hall {

inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kGoldText{1.0f, 0.86f, 0.3f, 1.0f};
inline constexpr glm::vec4 kRewardText{0.85f, 0.45f, 0.05f, 1.0f};  // gold on a light panel
inline constexpr glm::vec4 kDarkText{0.16f, 0.18f, 0.26f, 1.0f};
inline constexpr glm::vec4 kVersionText{0.16f, 0.18f, 0.26f, 0.55f};  // fine print on a light panel
inline constexpr glm::vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};

engine::RectTransform* Rect(engine::GameObject* go);
engine::SpriteRef Sprite(const char* key);

engine::GameObject* Node(const std::string& name, engine::Transform* parent, glm::vec2 size,
                         glm::vec2 pos = {});
// A root that covers its parent.
engine::GameObject* Stretched(const std::string& name, engine::Transform* parent);
// A picture; untouchable unless `hit`.
engine::Image* Picture(const std::string& name, engine::Transform* parent, const char* sprite, glm::vec2 size,
                       glm::vec2 pos = {}, bool hit = false);
engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, int fontSize,
                    glm::vec2 size, glm::vec2 pos = {}, glm::vec4 color = kWhite,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A button drawn with `sprite` (sliced when the sprite has insets), swapping to `pressed`
// while held, with an optional centred label.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, const char* sprite,
                           const char* pressed, glm::vec2 size, glm::vec2 pos, const std::string& label = "",
                           int fontSize = 40);
// A full-screen dim picture that takes every touch the screen's panel does not.
engine::Image* Backdrop(engine::Transform* parent);

}  // namespace content::hall
