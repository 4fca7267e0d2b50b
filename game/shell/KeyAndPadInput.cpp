/*
 * Polls keyboard and gamepad in Update and turns them into two actions: Enter in the hall presses
 * the start button, and a direction during a match goes out as steering events. steering_
 * remembers whether a begin event is open, so each begin gets a single end, sent from Update or
 * OnDisable. GameMain supplies the status and the hall screen unless status or pressStart is set.
 * EditingText and EndTextEdit share one test for the focused field.
 */
#include "game/shell/KeyAndPadInput.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/input/Keyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/EventDispatch.h"
#include "game/screens/UIHall.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIPressBtnAnimation.h"

using EventDispatchSync::EventDispatch;

namespace {

SBGameStatus::GameStatus ShellStatus() {
  GameMain* g = GameMain::Ins();
  return g ? g->GameStatus : SBGameStatus::GameStatus::None;
}

// Enter stands for a finger on the start button, so it counts only where a finger could
// press it: not while a window lies over the button, nor while the hall takes no input
// (the payout after a match runs then, and leaving would drop it).
bool StartButtonPressable(UIPressBtnAnimation& start) {
  engine::EventSystem* es = engine::EventSystem::Current();
  engine::Button* button = start.button.Get();
  auto* rect = dynamic_cast<engine::RectTransform*>(&start.GetTransform());
  engine::Canvas* canvas = start.GetGameObject().GetComponentInParent<engine::Canvas>();
  if (!es || !rect || !canvas || !start.GetGameObject().ActiveInHierarchy()) return false;
  if (button && !button->IsInteractable()) return false;
  // Brings the layout up to date before the corners are read, since the hit test below depends on
  // where the button is now.
  rect->UpdateLayout();
  auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 are used as opposite ends of a diagonal, so their mean is the button's centre.
  const glm::vec2 centre = engine::RectTransformUtility::WorldToScreenPoint(canvas->ProjectingCamera(),
                                                                            (corners[0] + corners[2]) * 0.5f);
  auto hits = es->RaycastAll(centre);
  engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
  // A hit on a child, such as a label or picture inside the button, counts as the button itself.
  return top && (top == &start.GetGameObject() || top->GetTransform().IsChildOf(&start.GetTransform()));
}

void PressHallStart() {
  GameMain* g = GameMain::Ins();
  if (!g || !g->UIMgr) return;
  // A missing hall or button leaves the pointer null, and Enter then does nothing.
  auto* hall = dynamic_cast<UIHall*>(g->UIMgr->GetUIByPath("Game/UI/UIHall"));
  UIPressBtnAnimation* start = hall ? hall->btnAnimation.Get() : nullptr;
  if (start && StartButtonPressable(*start)) hall->OnStartBtnEventUp();
}

engine::InputField* EditedField() {
  engine::EventSystem* es = engine::EventSystem::Current();
  engine::GameObject* selected = es ? es->CurrentSelectedGameObject() : nullptr;
  engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  return field && field->IsFocused() ? field : nullptr;
}

}  // namespace

bool KeyAndPadInput::EditingText() { return EditedField() != nullptr; }

bool KeyAndPadInput::EndTextEdit() {
  if (!EditedField()) return false;
  // A non-null EditedField already proves that there is a current event system.
  engine::EventSystem::Current()->SetSelectedGameObject(nullptr);  // ends the edit through the field
  return true;
}

// Needs a non-zero direction, because normalizing zero gives no number; Update guarantees that
// through the dead zone. Left (-1, 0) has an arc cosine of 90 and becomes 360 - 90 = 270.
float KeyAndPadInput::AngleOf(glm::vec2 d) {
  d = glm::normalize(d);
  float a = glm::degrees(std::acos(std::clamp(d.y, -1.0f, 1.0f)));
  float angle = d.x >= 0.0f ? a : 360.0f - a;
  // A direction a hair left of up can round to 360 - 0 = 360, which must wrap to 0.
  return angle >= 360.0f ? angle - 360.0f : angle;
}

void KeyAndPadInput::Update() {
  using engine::Key;
  using engine::Keyboard;
  using Status = SBGameStatus::GameStatus;
  const Status now = status ? status() : ShellStatus();

  // The flag still holds the last Update's answer here, so it must be read before the next line
  // refreshes it.
  const bool editing = editingText_ || EditingText();
  editingText_ = EditingText();
  if (now == Status::Hall && Keyboard::WentDown(Key::Enter) && !editing) {
    if (pressStart) {
      pressStart();
    } else {
      PressHallStart();
    }
  }

  // Keys and stick add up, so opposite directions cancel; only the angle is sent, so a sum longer
  // than 1 does no harm.
  glm::vec2 dir = Keyboard::Direction() + engine::Gamepad::LeftStick();
  // Leaving the match ends steering just as letting go does, even with a key still held.
  if (now != Status::Play || glm::length(dir) < kDeadZone) {
    Release();
    return;
  }
  if (!steering_) {
    steering_ = true;
    EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, true);
  }
  // Sent on each Update while steering, also when the angle has not changed.
  EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, AngleOf(dir));
}

void KeyAndPadInput::OnDisable() { Release(); }

void KeyAndPadInput::Release() {
  // Update calls this on each idle frame; the guard keeps the end event to one per begin.
  if (!steering_) return;
  steering_ = false;
  EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, false);
}
