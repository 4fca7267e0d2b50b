/*
 * Joystick events write Angle, and each physics step turns the gap between it and the lead's yaw
 * into a steering input through GetTurnFactorForInput. The two event receivers live from the
 * constructor to Close or the destructor, whichever comes first.
 */
#include "game/match/PlayerTurn.h"

#include "game/core/EventDispatch.h"
#include "game/core/MonoToolEx.h"
#include "game/match/SkiffBase.h"
#include "game/shell/EventConst.h"

using EventDispatchSync::EventDispatch;

PlayerTurn::PlayerTurn(SkiffBase* host, const SkiffMoveCfg& cfg) : ITurnBase(host, cfg) {
  EventDispatch::RegisterReceiver<float>(EventConst::UpdateJoySticksAngel,
                                         engine::Bind(this, &PlayerTurn::OnUpdateJoySticksAngel));
  EventDispatch::RegisterReceiver<bool>(EventConst::UpdateJoySticksBegin,
                                        engine::Bind(this, &PlayerTurn::OnUpdateJoySticksBegin));
  registered_ = true;
  // Starts with the target on the present heading, so the skiff does not turn before the first
  // joystick event.
  Angle = CurrentYaw();
}

// The bus holds delegates to this object: they must go before it does.
PlayerTurn::~PlayerTurn() { Unregister(); }

float PlayerTurn::CurrentYaw() const {
  SkiffBase* host = skiffBase.Get();
  return host ? host->GetTransform().EulerAngles().y : 0.0f;
}

void PlayerTurn::OnUpdateJoySticksAngel(float angle) { Angle = angle; }

void PlayerTurn::OnUpdateJoySticksBegin(bool active) {
  // A press needs nothing here, as the angle event brings the new target.
  if (!active) Angle = CurrentYaw();
}

float PlayerTurn::GetTurnFactorForInput(float playerRotationY, float turnSpeedFactor) {
  return MonoToolEx::GetTurnFactorForInput(playerRotationY, Angle, turnSpeedFactor);
}

void PlayerTurn::Unregister() {
  // Close and the destructor both come here; the flag makes the second call do nothing.
  if (!registered_) return;
  registered_ = false;
  EventDispatch::UnRegisterReceiver<float>(EventConst::UpdateJoySticksAngel,
                                           engine::Bind(this, &PlayerTurn::OnUpdateJoySticksAngel));
  EventDispatch::UnRegisterReceiver<bool>(EventConst::UpdateJoySticksBegin,
                                          engine::Bind(this, &PlayerTurn::OnUpdateJoySticksBegin));
}

void PlayerTurn::Close() {
  Unregister();
  ITurnBase::Close();
}
