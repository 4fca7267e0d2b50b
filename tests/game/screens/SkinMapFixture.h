// Shared by the skin and map screens' tests: a hall that answers which entries it last
// announced, and the cards' look-ups.
#pragma once

#include <cmath>
#include <vector>

#include "engine/assets/Templates.h"
#include "game/screens/UISFSkinItem.h"
#include "game/screens/UISkinHall.h"
#include "game/ui/UIBase.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {

// A hall that announced an unlocked skin and map; -1 for none.
class AnnouncingHall : public TarvoBasic::UI::UIBase, public IHallUnlockIndex {
 public:
  static inline int skin = -1;
  static inline int map = -1;
  int NewSkinIndex() const override { return skin; }
  int NewMapIndex() const override { return map; }
};

struct SelectFixture : GameFixture {
  SelectFixture() {
    AnnouncingHall::skin = AnnouncingHall::map = -1;
    engine::Templates::Register("Game/UI/UIHall", [](engine::Transform* parent) {
      auto* go = engine::GameObject::CreateWith<engine::RectTransform>("UIHall", parent);
      go->AddComponent<AnnouncingHall>();
      return go;
    });
  }
  // The card resting in the middle of the carousel.
  template <class Card>
  static Card* Centre(const std::vector<Card*>& items) {
    Card* best = nullptr;
    for (Card* c : items)
      if (!best || std::fabs(c->v - 0.5f) < std::fabs(best->v - 0.5f)) best = c;
    return best;
  }
  template <class Card>
  static Card* First(const std::vector<Card*>& items, int index) {
    for (Card* c : items)
      if (c->index == index) return c;
    return nullptr;
  }
  static engine::GameObject* ButtonOf(UISFCardItem* card) { return &card->UsedBtn->GetGameObject(); }
};

}  // namespace screenstest
