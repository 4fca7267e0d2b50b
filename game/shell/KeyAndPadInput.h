// Keys and a game controller play the game as the touch controls do: in a match, arrows,
// WASD or the left stick steer through the same steering events as the on-screen joystick
// (103 begin/end, 1020 angle); in the hall, Enter presses the start button when a finger
// could (nothing over it, the hall taking input) and it does not end a text edit.
#pragma once

#include <functional>
#include <glm/vec2.hpp>

#include "engine/object/Component.h"
#include "game/shell/SBGameStatus.h"

class KeyAndPadInput : public engine::Behaviour {
 public:
  // Below this deflection the stick (or no key) counts as let go.
  static constexpr float kDeadZone = 0.2f;

  // The joystick's angle for a direction: degrees clockwise from up, in [0, 360).
  static float AngleOf(glm::vec2 direction);
  // A text field (the nickname) has the keys.
  static bool EditingText();
  // Ends the edit of the text field that has the keys, as a phone's back key closes its
  // keyboard first; false when none had them.
  static bool EndTextEdit();

  // Where the game status comes from; GameMain's by default.
  std::function<SBGameStatus::GameStatus()> status;
  // Presses the hall's start button; by default the open hall's, when it is pressable.
  std::function<void()> pressStart;

  void Update() override;
  void OnDisable() override;

 private:
  void Release();
  bool steering_ = false;
  // A text field had the keys when this object last looked; its Enter submits the
  // edit (already done by the time Update runs) and must not also start a match.
  bool editingText_ = false;
};
