// The ten digit pictures a number widget draws with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/ui/UiTypes.h"

namespace TarvoBasic::UI {

class NumFont : public engine::Behaviour {
 public:
  std::array<engine::SpriteRef, 10> num{};  // num[d] is the picture of digit d

  // The picture of 0 ... 9; null for anything else.
  engine::SpriteRef NumSprite(int64_t n) const;
  // Stores the picture under the one-character name "0" ... "9"; other names are ignored.
  void SetSprite(std::string_view n, engine::SpriteRef sprite);

  void OnDestroy() override { num.fill(nullptr); }
};

}  // namespace TarvoBasic::UI
