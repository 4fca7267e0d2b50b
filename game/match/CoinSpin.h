// One step's turn of a coin spinning on the ground, as Rotate(up, degrees, World) would
// make it, with what every coin of a step shares worked out once: the turn for the step
// length, and the inverse of the parent's rotation (every coin lies under an unturned root,
// so the last one seen is kept, the same for the same bits). One per match; a fresh one
// turns a coin exactly as a used one does.
#pragma once

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "game/match/QuatProduct.h"

class CoinSpin {
 public:
  // Turns `coin` (which has a parent) about the world vertical by `degrees`.
  void Turn(engine::Transform& coin, float degrees) {
    if (degrees != degrees_) {
      spin_ = engine::math::AngleAxis(degrees, glm::vec3(0, 1, 0));
      degrees_ = degrees;
    }
    // coin.SetRotation(spin * coin.Rotation()) with the parent's rotation read once: the
    // same products in the same order.
    const engine::Transform& holder = *coin.Parent();
    const glm::quat parent = holder.Parent() ? holder.Rotation() : holder.LocalRotation();
    if (std::memcmp(&parent, &lastParent_, sizeof parent) != 0) {
      lastParent_ = parent;
      lastInverse_ = glm::inverse(parent);
    }
    const glm::quat turned = quat_product::Product(lastInverse_, spin_, parent, coin.LocalRotation());
    coin.SetLocalPose(coin.LocalPosition(), engine::Transform::UnitRotation(turned));
  }

 private:
  float degrees_ = std::numeric_limits<float>::quiet_NaN();
  glm::quat spin_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat lastParent_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat lastInverse_ = glm::inverse(lastParent_);
};
