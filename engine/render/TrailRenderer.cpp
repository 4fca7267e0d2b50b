#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>

#include "engine/object/Transform.h"
#include "engine/time/Time.h"

namespace engine {

TrailRenderer::TrailRenderer() {
  SetLoopCalls(kLateUpdate);  // samples its position after the frame only
  RenderList<TrailRenderer>::Add(this, renderSlot_);
}
TrailRenderer::~TrailRenderer() { RenderList<TrailRenderer>::Remove(renderSlot_); }

void TrailRenderer::Clear() {
  points_.clear();
  hasHead_ = false;
}

void TrailRenderer::LateUpdate() {
  if (time <= 0) {
    if (hasHead_ || !points_.empty()) Clear();
    return;
  }
  const float now = Time::GameTime();
  const glm::vec3 p = GetTransform().Position();
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  head_ = p;
  hasHead_ = true;
  if (!emitting) return;
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
    points_.push_back({p, now});
    if (points_.size() > kMaxPoints) points_.pop_front();
  }
}

}  // namespace engine
