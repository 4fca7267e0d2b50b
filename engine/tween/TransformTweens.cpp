/*
 * Builds tweens that move, scale or turn a transform in world or local space. The public calls
 * only choose a getter and setter pair, or a space flag, and pass it to a private helper, which
 * makes the tween through Tweens::To or Tweens::Create. The callbacks hold a bare pointer or
 * reference to the transform, so every tween must also have it as its target: that tie ends the
 * tween when the object goes away.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/math/Math.h"

namespace engine {
namespace {

// Turns by `euler` about the object's own axes, from the rotation it had at start.
class AxisAddDriver : public TweenDriver {
 public:
  AxisAddDriver(Transform& t, const glm::vec3& euler, bool world) : t_(t), euler_(euler), world_(world) {}
  void Capture() override { start_ = world_ ? t_.Rotation() : t_.LocalRotation(); }
  void Apply(float p, int loop) override {
    // Multiplying on the right turns about the object's own axes, and working from start_ on every
    // call keeps rounding errors from piling up. Incremental loops add whole turns: with euler (0,
    // 90, 0), loop 1 and p 0.5 the angle is 90 * 1.5 = 135 degrees.
    glm::quat q = start_ * math::Euler(euler_ * (p + static_cast<float>(loop)));
    if (world_) {
      t_.SetRotation(q);
    } else {
      t_.SetLocalRotation(q);
    }
  }

 private:
  Transform& t_;
  glm::vec3 euler_;
  // Selects which rotation is read and written; the turn is about the object's own axes either
  // way.
  bool world_;
  glm::quat start_{1, 0, 0, 0};
};

Tween Vec3(Transform& t, glm::vec3 (*get)(const Transform&), void (*set)(Transform&, const glm::vec3&),
           const glm::vec3& end, float duration) {
  Transform* tp = &t;
  return Tweens::To<glm::vec3>(
      &t, [tp, get] { return get(*tp); }, [tp, set](glm::vec3 v) { set(*tp, v); }, end, duration);
}

Tween Axis(Transform& t, int axis, glm::vec3 (*get)(const Transform&),
           void (*set)(Transform&, const glm::vec3&), float end, float duration) {
  Transform* tp = &t;
  // Out-of-range axes are clamped so the vec3 index stays valid: -1 becomes 0 and 5 becomes 2.
  int a = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
  return Tweens::To<float>(
      &t, [tp, get, a] { return get(*tp)[a]; },
      [tp, get, set, a](float v) {
        // Read again on each write, so tweens on different axes of one transform can run together
        // without undoing each other.
        glm::vec3 cur = get(*tp);
        cur[a] = v;
        set(*tp, cur);
      },
      end, duration);
}

// Free functions, because Vec3 and Axis take plain function pointers and member functions do not
// convert to those.
glm::vec3 GetPos(const Transform& t) { return t.Position(); }
void SetPos(Transform& t, const glm::vec3& v) { t.SetPosition(v); }
glm::vec3 GetLocalPos(const Transform& t) { return t.LocalPosition(); }
void SetLocalPos(Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); }
glm::vec3 GetScale(const Transform& t) { return t.LocalScale(); }
void SetScale(Transform& t, const glm::vec3& v) { t.SetLocalScale(v); }

Tween Rotation(Transform& t, const glm::quat& end, float duration, bool world) {
  Transform* tp = &t;
  if (world) {
    return Tweens::To<glm::quat>(
        &t, [tp] { return tp->Rotation(); }, [tp](glm::quat q) { tp->SetRotation(q); }, end, duration);
  }
  return Tweens::To<glm::quat>(
      &t, [tp] { return tp->LocalRotation(); }, [tp](glm::quat q) { tp->SetLocalRotation(q); }, end,
      duration);
}

Tween Rotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode, bool world) {
  // Create takes no target, so it is set here; the driver keeps a reference to the transform and
  // must not outlive it.
  if (mode == RotateMode::LocalAxisAdd)
    return Tweens::Create(std::make_unique<AxisAddDriver>(t, euler, world), duration).SetTarget(&t);
  // A quaternion end holds no whole turns, so 450 degrees about one axis ends like 90; larger
  // turns need LocalAxisAdd.
  return Rotation(t, math::Euler(euler), duration, world);
}

}  // namespace

Tween DOMove(Transform& t, const glm::vec3& end, float duration) {
  return Vec3(t, GetPos, SetPos, end, duration);
}
Tween DOLocalMove(Transform& t, const glm::vec3& end, float duration) {
  return Vec3(t, GetLocalPos, SetLocalPos, end, duration);
}
Tween DOMoveAxis(Transform& t, int axis, float end, float duration) {
  return Axis(t, axis, GetPos, SetPos, end, duration);
}
Tween DOLocalMoveAxis(Transform& t, int axis, float end, float duration) {
  return Axis(t, axis, GetLocalPos, SetLocalPos, end, duration);
}
Tween DOScale(Transform& t, const glm::vec3& end, float duration) {
  return Vec3(t, GetScale, SetScale, end, duration);
}
Tween DOScale(Transform& t, float uniformEnd, float duration) {
  return DOScale(t, glm::vec3(uniformEnd), duration);
}
Tween DOScaleAxis(Transform& t, int axis, float end, float duration) {
  return Axis(t, axis, GetScale, SetScale, end, duration);
}
Tween DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
  return Rotate(t, eulerDegrees, duration, mode, true);
}
Tween DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
  return Rotate(t, eulerDegrees, duration, mode, false);
}
Tween DORotateQuaternion(Transform& t, const glm::quat& end, float duration) {
  return Rotation(t, end, duration, true);
}
Tween DOLocalRotateQuaternion(Transform& t, const glm::quat& end, float duration) {
  return Rotation(t, end, duration, false);
}

}  // namespace engine
