// The warning banner: a white bar and a red bar sweep open, the text types itself in,
// and the warning sign pulses until its tweens are killed.
#pragma once

#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class UIWarninTip : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> tipText;
  engine::Ref<engine::GameObject> white;
  engine::Ref<engine::GameObject> red;
  engine::Ref<engine::GameObject> warning;

  // The sweep-and-type sequence; the pulse runs on its own (TweenManager::IdOf(warning)).
  engine::Sequence PlayAnim(std::string_view text);
};
