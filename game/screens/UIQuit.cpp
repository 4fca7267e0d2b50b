/*
 * Stops the time scale when the prompt wakes and puts the saved value back once, whether it leaves
 * by closing or by destruction.
 */
#include "game/screens/UIQuit.h"

#include "engine/app/App.h"
#include "engine/time/Time.h"

void UIQuit::Awake() {
  AirUIBase::Awake();
  savedScale_ = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0.0f);
  holding_ = true;
}

void UIQuit::OnButtonClickCallBack(std::string buttonName, engine::Button*) {
  if (buttonName == QuitButton) {
    if (engine::App* app = engine::App::Current()) app->Quit();
  } else if (buttonName == GoOnButton) {
    Close();
  }
}

void UIQuit::OnClose() {
  Resume();
  AirUIBase::OnClose();
}

void UIQuit::OnDestroy() { Resume(); }

void UIQuit::Resume() {
  // OnClose and OnDestroy both come here; the flag keeps the second call from overwriting a scale
  // set in between.
  if (!holding_) return;
  holding_ = false;
  engine::Time::SetTimeScale(savedScale_);
}
