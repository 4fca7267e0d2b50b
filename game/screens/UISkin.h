// The skin and map selection screens: the entries as cards on an endless cover-flow
// carousel, dragged or stepped with the arrows "LeftBtn" and "RightBtn". Choosing an
// unlocked card selects its entry, refreshes the cards and closes the screen.
// UISelectScreen holds what both share; each screen builds its own cards at start.
#pragma once

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "game/screens/UISFSkinItem.h"
#include "game/shell/GameMain.h"
#include "game/ui/AirUIBase.h"
#include "game/ui/UIScrollFlowMgr.h"

class IHallUnlockIndex;
class SkiffConfig;

class UISelectScreen : public AirUIBase {
 public:
  static constexpr const char* kHallPath = "Game/UI/UIHall";

  engine::Ref<TarvoBasic::UI::UIScrollFlowMgr> scrollFlow;

  // Every card shows its state again.
  void OnUpdateMapItems();
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;

 protected:
  // The open hall's unlock announcements, or null.
  static const IHallUnlockIndex* Hall();
  // Makes one card from `key` under the carousel, twice over the entries (the loop needs
  // the doubled list), hands them over and centres list position `page`.
  template <class Card, class Make>
  void BuildCards(const std::string& key, int entries, glm::vec3 at, Make&& init, std::vector<Card*>& out);
  void Open(int page);
  virtual void Analytics() = 0;
  virtual std::vector<UISFCardItem*> Cards() const = 0;
};

// ---- template ----

template <class Card, class Make>
inline void UISelectScreen::BuildCards(const std::string& key, int entries, glm::vec3 at, Make&& init,
                                       std::vector<Card*>& out) {
  GameMain* game = GameMain::Ins();
  TarvoBasic::UI::UIScrollFlowMgr* flow = scrollFlow.Get();
  if (!game || !flow) return;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < entries; ++i) {
      engine::GameObject* go = game->CreateSceneObjectPath(key, &flow->GetTransform(), at.x, at.y, at.z);
      Card* card = go ? go->GetComponent<Card>() : nullptr;
      if (!card) continue;
      go->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
      init(*card, i);
      out.push_back(card);
    }
  }
  flow->Refresh(out);
}

class UISkin : public UISelectScreen {
 public:
  static constexpr const char* kItemPath = "Game/UI/UISkinItem";

  int pageIndex = 0;
  SkiffConfig* skiffCfg = nullptr;
  std::vector<UISFSkinItem*> items;

  void Start() override;

 protected:
  void Analytics() override;
  std::vector<UISFCardItem*> Cards() const override { return {items.begin(), items.end()}; }
};
