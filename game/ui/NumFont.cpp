/*
 * Looks up and stores digit pictures by index, turning a one-character name into that index
 * through its distance from '0'.
 */
#include "game/ui/NumFont.h"

namespace TarvoBasic::UI {

engine::SpriteRef NumFont::NumSprite(int64_t n) const {
  if (n < 0 || n > 9) return nullptr;
  return num[static_cast<size_t>(n)];
}

void NumFont::SetSprite(std::string_view n, engine::SpriteRef sprite) {
  if (n.size() != 1 || n[0] < '0' || n[0] > '9') return;
  num[static_cast<size_t>(n[0] - '0')] = std::move(sprite);
}

}  // namespace TarvoBasic::UI
