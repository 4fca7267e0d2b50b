#include "game/shell/KeyAndPadInput.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "core/EventDispatch.h"
#include "engine/input/Keyboard.h"
#include "game/screens/UIHall.h"
#include "game/ui/UIMgr.h"
#include "shell/EventConst.h"
#include "shell/GameMain.h"

using EventDispatchSync::EventDispatch;

namespace {

SBGameStatus::GameStatus ShellStatus() {
  GameMain* g = GameMain::Ins();
  return g ? g->GameStatus : SBGameStatus::GameStatus::None;
}

void PressHallStart() {
  GameMain* g = GameMain::Ins();
  if (!g || !g->UIMgr) return;
  if (auto* hall = dynamic_cast<UIHall*>(g->UIMgr->GetUIByPath("Game/UI/UIHall"))) hall->OnStartBtnEventUp();
}

}  // namespace

float KeyAndPadInput::AngleOf(glm::vec2 d) {
  d = glm::normalize(d);
  float a = glm::degrees(std::acos(std::clamp(d.y, -1.0f, 1.0f)));
  float angle = d.x >= 0.0f ? a : 360.0f - a;
  return angle >= 360.0f ? angle - 360.0f : angle;
}

void KeyAndPadInput::Update() {
  using engine::Key;
  using engine::Keyboard;
  using Status = SBGameStatus::GameStatus;
  const Status now = status ? status() : ShellStatus();

  if (now == Status::Hall && Keyboard::WentDown(Key::Enter)) {
    if (pressStart) {
      pressStart();
    } else {
      PressHallStart();
    }
  }

  glm::vec2 dir = Keyboard::Direction() + engine::Gamepad::LeftStick();
  if (now != Status::Play || glm::length(dir) < kDeadZone) {
    Release();
    return;
  }
  if (!steering_) {
    steering_ = true;
    EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, true);
  }
  EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, AngleOf(dir));
}

void KeyAndPadInput::OnDisable() { Release(); }

void KeyAndPadInput::Release() {
  if (!steering_) return;
  steering_ = false;
  EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, false);
}
