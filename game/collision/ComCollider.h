// Screen-space circle colliders: a circle of world radius around a point of the
// object, measured each frame in pixels through the main camera and sorted into the
// collision world's regions by its centre. A trigger keeps the colliders it touches
// and tells the components of its own object through the three handler interfaces.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/object/Component.h"

namespace SnakeCollider {

class ComCollider;

class IComColliderEnter {
 public:
  virtual ~IComColliderEnter() = default;
  virtual void OnColliderEnter(ComCollider& comCollider) = 0;
};
class IComColliderStay {
 public:
  virtual ~IComColliderStay() = default;
  virtual void OnColliderStay(ComCollider& comCollider) = 0;
};
class IComColliderExit {
 public:
  virtual ~IComColliderExit() = default;
  virtual void OnColliderExit(ComCollider& comCollider) = 0;
};

class ComCollider : public engine::Behaviour {
 public:
  enum class Axis { XY = 0, XZ = 1, YZ = 2 };  // outline plane for drawing only

  Axis axis = Axis::XY;
  float radius = 0.5f;
  glm::vec3 center{0.0f};
  bool isTrigger = false;
  float perspectiveRadius = 0;
  glm::vec2 coliderSidePos{0.0f};

  const glm::vec2& ColiderCenterPos() const { return coliderCenterPos; }
  // A changed centre is re-sorted into the regions at once (while the world is enabled).
  void SetColiderCenterPos(const glm::vec2& p);

  // A region found this collider overlapping `other`: stay, then enter on first contact.
  void CheckOutCollider(ComCollider& other);
  void CheckOutColliderEnter(ComCollider& other);
  // Ends the contacts that separated (exit callback) or whose collider is gone (none).
  void CheckOutColliderExit();

  bool Touches(const ComCollider& other) const;
  size_t ContactCount() const { return colliderList.size(); }

  // Measures the circle on screen; a trigger then checks its contacts for exits.
  void Update() override;

 private:
  template <class Handler, class Fn>
  void Deliver(Fn fn);

  glm::vec2 coliderCenterPos{0.0f};
  std::vector<engine::Ref<ComCollider>> colliderList;
};

}  // namespace SnakeCollider
