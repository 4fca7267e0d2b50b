/*
 * Turns scene decoration by an amount scaled with frame time, so the speed does not depend on the
 * frame rate.
 */
#include "game/match/Spinners.h"

#include "engine/object/Transform.h"
#include "engine/time/Time.h"

void RotaSelf::Update() {
  GetTransform().Rotate(direction * engine::Time::DeltaTime() * speed, engine::Space::Self);
}

void Rotate::Start() { angle = GetTransform().EulerAngles(); }

void Rotate::Update() {
  angle.y += 100.0f * engine::Time::DeltaTime();
  GetTransform().SetEulerAngles(angle);
}
