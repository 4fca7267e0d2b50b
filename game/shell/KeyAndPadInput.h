// Keys and a game controller play the game as the touch controls do: in a match, arrows,
// WASD or the left stick steer through the same steering events as the on-screen joystick
// (103 begin/end, 1020 angle); in the hall, Enter presses the start button.
#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "engine/object/Component.h"
#include "shell/SBGameStatus.h"

class KeyAndPadInput : public engine::Behaviour {
 public:
  // Below this deflection the stick (or no key) counts as let go.
  static constexpr float kDeadZone = 0.2f;

  // The joystick's angle for a direction: degrees clockwise from up, in [0, 360).
  static float AngleOf(glm::vec2 direction);

  // Where the game status comes from; GameMain's by default.
  std::function<SBGameStatus::GameStatus()> status;
  // Presses the hall's start button; the open hall's by default.
  std::function<void()> pressStart;

  void Update() override;
  void OnDisable() override;

 private:
  void Release();
  bool steering_ = false;
};
