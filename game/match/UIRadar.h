// One bot's off-screen marker: a background in the bot's colour with its score, placed at
// the screen edge (MoveTransform) with an arrow (RotateTransform) towards the screen centre.
// Built by the "Game/UI/UIRadar" template; several are open at once, one per bot.
#pragma once

#include <string_view>

#include "engine/object/Object.h"
#include "game/ui/UIBase.h"

namespace engine {
class Image;
class Text;
class RectTransform;
class Transform;
}  // namespace engine
namespace TarvoBasic::UI {
class UIMgr;
}

class UIRadar : public TarvoBasic::UI::UIBase {
 public:
  static constexpr std::string_view Path = "Game/UI/UIRadar";

  TarvoBasic::UI::UIType UIType() const override { return TarvoBasic::UI::UIType::SceneUI; }

  engine::Ref<engine::Image> img_bg;
  engine::Ref<engine::Text> tex_num;
  engine::Ref<engine::RectTransform> MoveTransform;
  engine::Ref<engine::RectTransform> RotateTransform;

  // Opens a new marker (several may be open at once) through `screens`, or without one
  // straight from its template under `parent`; null when the template is missing.
  static UIRadar* Open(TarvoBasic::UI::UIMgr* screens, engine::Transform* parent);
  // Closes this marker through its manager, or destroys it at the end of the frame.
  void CloseMarker();

  void Show(bool visible);
  bool Shown() const;
};
