/*
 * Measures a circle in screen pixels each frame and tracks which other colliders a trigger is
 * touching. Update sets the pixel radius, passes a changed centre to the collision world, and then
 * lets a trigger end contacts that have separated. New contacts arrive through CheckOutCollider,
 * which reports to handlers on the same object.
 */
#include "game/collision/ComCollider.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "game/collision/ComColliderSystem.h"

namespace SnakeCollider {

void ComCollider::SetColiderCenterPos(const glm::vec2& p) {
  if (p == coliderCenterPos) return;
  coliderCenterPos = p;
  ComColliderSystem* world = ComColliderSystem::Instance();
  if (world && world->Enabled() && world->onUpdateRegion) {
    // Called through a copy, because disabling the world during the call clears onUpdateRegion.
    auto call = world->onUpdateRegion;
    call(*this);
  }
}

bool ComCollider::Touches(const ComCollider& other) const {
  // Radii of 10 and 15 touch at a distance of 24 but not at 25.
  return glm::distance(coliderCenterPos, other.coliderCenterPos) <
         perspectiveRadius + other.perspectiveRadius;
}

template <class Handler, class Fn>
void ComCollider::Deliver(Fn fn) {
  for (Handler* h : GetGameObject().GetComponents<Handler>()) {
    // A handler that is not a Behaviour has no enabled switch and is still called.
    auto* b = dynamic_cast<engine::Behaviour*>(h);
    if (b && !b->Enabled()) continue;
    fn(*h);
  }
}

void ComCollider::CheckOutCollider(ComCollider& other) {
  // A stay handler may destroy the other collider; this reference then turns empty and enter is
  // skipped.
  engine::Ref<ComCollider> keep(&other);
  Deliver<IComColliderStay>([&](IComColliderStay& h) { h.OnColliderStay(other); });
  if (keep) CheckOutColliderEnter(other);
}

void ComCollider::CheckOutColliderEnter(ComCollider& other) {
  auto listed = std::any_of(colliderList.begin(), colliderList.end(),
                            [&](const engine::Ref<ComCollider>& r) { return r.Get() == &other; });
  if (listed) return;
  // Listed before the handlers run, so a handler that leads back here does not cause a second
  // enter.
  colliderList.emplace_back(&other);
  Deliver<IComColliderEnter>([&](IComColliderEnter& h) { h.OnColliderEnter(other); });
}

void ComCollider::CheckOutColliderExit() {
  // Each entry once: the list is walked from a copy, so handlers may start new contacts.
  std::vector<engine::Ref<ComCollider>> entries = colliderList;
  for (auto& entry : entries) {
    ComCollider* other = entry.Get();
    if (other && Touches(*other)) continue;
    std::erase_if(colliderList, [&](const engine::Ref<ComCollider>& r) { return r == entry; });
    if (other) Deliver<IComColliderExit>([&](IComColliderExit& h) { h.OnColliderExit(*other); });
  }
}

void ComCollider::Update() {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return;
  engine::Transform& t = GetTransform();
  glm::vec3 world = t.Position() + center;
  glm::vec3 centre = cam->WorldToScreenPoint(world);
  // Projecting a point one radius along the camera's right gives the radius in pixels however the
  // camera is turned.
  glm::vec3 side = cam->WorldToScreenPoint(world + cam->GetTransform().Right() * radius);
  coliderSidePos = glm::vec2(side);
  glm::vec3 scale = t.LossyScale();
  // The larger of x and y scale counts: 40 pixels at scale (1, 2, 5) become 80.
  perspectiveRadius = glm::distance(glm::vec2(centre), coliderSidePos) * std::max(scale.x, scale.y);
  SetColiderCenterPos(glm::vec2(centre));
  if (isTrigger) CheckOutColliderExit();
}

}  // namespace SnakeCollider
