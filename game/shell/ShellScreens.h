// What the game shell calls on the screens it opens by key. A screen's component
// implements the matching interface; a screen without it is opened and otherwise left
// alone (the call is logged).
#pragma once

#include <string>

// "Game/UI/UIHall"
class IHallScreen {
 public:
  virtual ~IHallScreen() = default;
  // First hall after start-up: the experience bar without animation.
  virtual void SetEX() = 0;
  // Later halls: the match's payout.
  virtual void PlayGlodAnimation() = 0;
  virtual void PlayEXAnimation() = 0;
};

// "Game/UI/UIPlay"
class IPlayScreen {
 public:
  virtual ~IPlayScreen() = default;
  // The match has ended: stop taking input and freeze the clock.
  virtual void PreClose() = 0;
};

// "Game/UI/UISimpleMsg": the general message layer.
class ISimpleMsg {
 public:
  virtual ~ISimpleMsg() = default;
  virtual void ShowSimpleMsg(const std::string& msg, int fontSize, float YOffset, float time, int count) = 0;
};
