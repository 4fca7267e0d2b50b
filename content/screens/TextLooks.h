// The two text looks the screens share: a dark rim for texts drawn straight over the
// moving arena, and a soft drop shadow for the labels on buttons.
#pragma once

#include "engine/ui/Text.h"

namespace content::text_looks {

inline engine::Text* Rim(engine::Text* text, float width = 2.0f) {
  text->effect = engine::Text::Effect::Outline;
  text->effectColor = {0.04f, 0.06f, 0.14f, 0.85f};
  text->effectDistance = {width, width};
  return text;
}

inline engine::Text* ButtonShadow(engine::Text* text) {
  text->effect = engine::Text::Effect::Shadow;
  text->effectColor = {0.0f, 0.0f, 0.0f, 0.3f};
  text->effectDistance = {0.0f, -3.0f};
  return text;
}

}  // namespace content::text_looks
