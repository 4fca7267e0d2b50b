#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>

#include "engine/core/Prefetch.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/FramesDrawn.h"
#include "engine/time/Time.h"

namespace engine {

TrailRenderer::TrailRenderer() {
  // Sampled after the frame's LateUpdate calls, all trails in one pass over the live list:
  // thousands of escorts each cost a call and a visit less.
  Scene::AddLatePass(&TrailRenderer::RecordAll);
  RenderList<TrailRenderer>::Add(this, renderSlot_);
}
TrailRenderer::~TrailRenderer() {
  RenderList<TrailRenderer>::Remove(renderSlot_);
  LiveList<TrailRenderer>::Leave(liveSlot_);
}

void TrailRenderer::Clear() {
  points_.clear();
  hasHead_ = false;
}

void TrailRenderer::RecordAll(Scene& scene) {
  if (!FramesDrawn::On()) return;  // a trail's points feed only the picture
  const float now = Time::GameTime();
  const auto& live = RenderList<TrailRenderer>::Live();
  // Thousands of trails and their transforms all over the heap: each is asked for ahead,
  // the lines of the trail Record reads (its flags, then its settings through its first
  // points) before the transform it points to (whose pose gives the position of a root).
  // Only those: the core has few misses in flight, and spares spent on lines nobody
  // reads leave the next trails waiting.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < live.size(); ++i) {
    if (i + kAhead < live.size()) {
      const TrailRenderer* ahead = live[i + kAhead].item;
      Prefetch(ahead);
      Prefetch(&ahead->time, 4);
    }
    if (i + kAhead / 2 < live.size()) live[i + kAhead / 2].item->GetTransform().PrefetchHotLine();
    const auto& e = live[i];
    // Not started yet: the scene's walk would not have called it either.
    if (e.scene == &scene && e.item->HasStarted()) e.item->Record(now);
  }
}

void TrailRenderer::Sample() { Record(Time::GameTime()); }

void TrailRenderer::Record(float now) {
  if (time <= 0) {
    if (hasHead_ || !points_.empty()) Clear();
    return;
  }
  const glm::vec3 p = GetTransform().Position();
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  head_ = p;
  hasHead_ = true;
  if (!emitting) return;
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
    points_.push_back({p, now});  // the oldest goes once kMaxPoints are kept
  }
}

}  // namespace engine
