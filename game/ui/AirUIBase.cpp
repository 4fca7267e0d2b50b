/*
 * Attaches the click listeners once, at creation; each checks its reference to the screen first,
 * so a click after the screen is gone does nothing.
 */
#include "game/ui/AirUIBase.h"

#include "engine/object/GameObject.h"
#include "game/ui/UIHooks.h"

void AirUIBase::Awake() {
  engine::Ref<AirUIBase> self(this);
  if (engine::Button* close = M_CloseButton.Get()) {
    close->onClick.AddListener([self] {
      if (AirUIBase* s = self.Get()) s->Close();
    });
  }
  for (size_t i = 0; i < M_Buttons.size(); ++i) {
    engine::Button* button = M_Buttons[i].Get();
    if (!button) continue;
    std::string name = button->GetGameObject().Name();
    button->onClick.AddListener([self, i, name] {
      AirUIBase* s = self.Get();
      if (!s) return;
      // Looked up again at click time: the callback gets null if the list has shrunk or the button
      // is gone.
      engine::Button* at = i < s->M_Buttons.size() ? s->M_Buttons[i].Get() : nullptr;
      s->OnButtonClickCallBack(name, at);
      TarvoBasic::UI::UIHooks::Audio(kClickSound);
    });
  }
}
