// The frame shared by the skin and map screens and the body shared by their cards.
#pragma once

#include "content/screens/MatchScreens.h"

class UISelectScreen;
class UISFCardItem;

namespace content {

// Backdrop, panel with its title, the carousel "ScrollFlow", the arrows and the close
// button around the screen component `make` adds to the root.
engine::GameObject* SelectFrame(const char* name, const char* title, engine::Transform* parent,
                                UISelectScreen* (*make)(engine::GameObject*));
// Picture, grey mask, lock, unlock text and the "使用" button of a 300x440 card.
void BuildCardBody(engine::GameObject* card, UISFCardItem* item, float imageY, float buttonY);

}  // namespace content
