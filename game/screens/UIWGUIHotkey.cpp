/*
 * Lets F1 switch one UI page between open and closed, asking the UI manager each time instead of
 * keeping a flag, so a page closed elsewhere cannot leave it out of step.
 */
#include "game/screens/UIWGUIHotkey.h"

#include "engine/input/Keyboard.h"
#include "engine/render/DevGui.h"
#include "game/screens/UIWGUI.h"
#include "shell/GameMain.h"
#include "ui/UIMgr.h"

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
