// Tween shortcuts on transforms (position, scale, rotation). Each tween is tied to the
// transform, so it is dropped when its object is destroyed. Game code builds its own
// animations on these and on Tweens::To.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {

enum class RotateMode {
  Fast,          // to the end rotation the shortest way
  LocalAxisAdd,  // turn by the Euler angles about the object's own axes (may exceed 360)
};

Tween DOMove(Transform& t, const glm::vec3& end, float duration);
Tween DOLocalMove(Transform& t, const glm::vec3& end, float duration);
// One axis (0 x, 1 y, 2 z); the other axes keep whatever they are meanwhile.
Tween DOMoveAxis(Transform& t, int axis, float end, float duration);
Tween DOLocalMoveAxis(Transform& t, int axis, float end, float duration);
inline Tween DOLocalMoveX(Transform& t, float end, float duration) {
  return DOLocalMoveAxis(t, 0, end, duration);
}
inline Tween DOLocalMoveY(Transform& t, float end, float duration) {
  return DOLocalMoveAxis(t, 1, end, duration);
}
inline Tween DOLocalMoveZ(Transform& t, float end, float duration) {
  return DOLocalMoveAxis(t, 2, end, duration);
}

// Local scale.
Tween DOScale(Transform& t, const glm::vec3& end, float duration);
Tween DOScale(Transform& t, float uniformEnd, float duration);
Tween DOScaleAxis(Transform& t, int axis, float end, float duration);
inline Tween DOScaleX(Transform& t, float end, float duration) { return DOScaleAxis(t, 0, end, duration); }
inline Tween DOScaleY(Transform& t, float end, float duration) { return DOScaleAxis(t, 1, end, duration); }
inline Tween DOScaleZ(Transform& t, float end, float duration) { return DOScaleAxis(t, 2, end, duration); }

// Euler angles in degrees (the engine's yaw-pitch-roll convention).
Tween DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform& t, const glm::quat& end, float duration);
Tween DOLocalRotateQuaternion(Transform& t, const glm::quat& end, float duration);

}  // namespace engine
