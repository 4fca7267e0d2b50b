// Tween shortcuts on the UI: anchored position and size of rectangles, fill amount,
// colours and fades of graphics and canvas groups, and text revealed over time. Each
// tween is tied to the component it animates, so it is dropped when that goes.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/tween/Tweens.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

Tween DOAnchorPos(RectTransform& rect, glm::vec2 end, float duration);
Tween DOAnchorPosX(RectTransform& rect, float end, float duration);
Tween DOAnchorPosY(RectTransform& rect, float end, float duration);
Tween DOSizeDelta(RectTransform& rect, glm::vec2 end, float duration);
Tween DOFillAmount(Image& image, float end, float duration);
Tween DOColor(Graphic& graphic, glm::vec4 end, float duration);
// Alpha of the graphic's colour.
Tween DOFade(Graphic& graphic, float end, float duration);
Tween DOFade(CanvasGroup& group, float end, float duration);
// Sets `text` and shows it one character more at a time (tags are never cut into).
Tween DOText(Text& text, std::string_view value, float duration);

}  // namespace engine
