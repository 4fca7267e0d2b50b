/*
 * Polls F1 and turns a press into a toggle. No open flag is kept: whatever UIMgr finds under the
 * panel's path decides between closing and creating it.
 */
#include "game/screens/UIWGUIHotkey.h"

#include "engine/input/Keyboard.h"
#include "engine/render/DevGui.h"
#include "game/screens/UIWGUI.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"

void UIWGUIHotkey::Update() {
  if (engine::Keyboard::WentDown(engine::Key::F1) && engine::DevGui::Available()) Toggle();
}

void UIWGUIHotkey::Toggle() {
  GameMain* game = GameMain::Ins();
  if (!game || !game->UIMgr) return;
  if (TarvoBasic::UI::UIBase* open = game->UIMgr->GetUIByPath(UIWGUI::Path)) {
    game->UIMgr->Close(open->GUID);
  } else {
    game->CreateUIByPath(UIWGUI::Path);
  }
}
