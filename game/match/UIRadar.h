// One bot's off-screen marker: a background in the bot's colour with its score, placed at
// the screen edge (MoveTransform) with an arrow (RotateTransform) towards the screen centre.
// Built by the "Game/UI/UIRadar" template; several are open at once, one per bot.
#pragma once

#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Image;
class Text;
class RectTransform;
class Transform;
}  // namespace engine

class UIRadar : public engine::Behaviour {
 public:
  static constexpr std::string_view Path = "Game/UI/UIRadar";

  engine::Ref<engine::Image> img_bg;
  engine::Ref<engine::Text> tex_num;
  engine::Ref<engine::RectTransform> MoveTransform;
  engine::Ref<engine::RectTransform> RotateTransform;

  // Opens a new marker under `parent` (the canvas); null when the template is missing.
  static UIRadar* Open(engine::Transform* parent);
  // Closes this marker (its object goes at the end of the frame).
  void Close();

  void Show(bool visible);
  bool Shown() const;
};
