/*
 * Opens, shows and closes a radar marker by one of two routes: through a usable UIMgr, or straight
 * from the template when there is none.
 */
#include "game/match/UIRadar.h"

#include "engine/assets/Templates.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIMgr.h"

UIRadar* UIRadar::Open(TarvoBasic::UI::UIMgr* screens, engine::Transform* parent) {
  if (screens && screens->Usable()) return screens->CreateUIByPath<UIRadar>(std::string(Path), false);
  engine::GameObject* go = engine::Templates::Instantiate(Path, parent);
  if (!go) return nullptr;
  UIRadar* radar = go->GetComponent<UIRadar>();
  // A template lacking the UIRadar component yields null, and its instance is destroyed so that no
  // stray object stays under the parent.
  if (!radar) engine::Destroy(go);
  return radar;
}

void UIRadar::CloseMarker() {
  if (mgr) {
    Close();
  } else {
    engine::Destroy(&GetGameObject());
  }
}

void UIRadar::Show(bool visible) {
  if (engine::RectTransform* m = MoveTransform.Get()) m->GetGameObject().SetActive(visible);
}

bool UIRadar::Shown() const {
  engine::RectTransform* m = MoveTransform.Get();
  return m && m->GetGameObject().ActiveSelf();
}
