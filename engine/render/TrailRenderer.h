// A fading ribbon behind a moving object: keeps the world positions it passed in
// the last `time` seconds of game time (sampled after the LateUpdate calls) and the renderer
// draws them as a camera-facing strip from `startWidth` (head) to `endWidth`.
#pragma once

#include <glm/vec3.hpp>

#include "engine/render/Gradient.h"
#include "engine/render/PointRing.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace engine {

class Scene;

class TrailRenderer : public Renderer {
 public:
  TrailRenderer();
  ~TrailRenderer() override;

  struct Point {
    glm::vec3 position;
    float time;  // game time it was recorded
  };

  // What drawing a trail reads lies together, from the material through the first points.
  Gradient colorGradient;  // 0 = head, 1 = oldest end; tinted by the material's colour
  float time = 0.5f;       // seconds a point lives; 0 draws nothing
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  float minVertexDistance = 0.1f;
  bool emitting = true;
  static constexpr size_t kMaxPoints = 64;
  // Oldest first; an escort's few points stay inside the trail itself.
  using PointList = PointRing<Point, 8, kMaxPoints>;

  // Forgets every recorded point (an object reused from a pool must not streak from its old place).
  void Clear();
  const PointList& Points() const { return points_; }
  // The current head position (where the object was at its last LateUpdate).
  const glm::vec3& Head() const { return head_; }
  bool HasHead() const { return hasHead_; }
  float Width(float t) const { return startWidth + (endWidth - startWidth) * t; }

  // Samples the position now; the scene samples every live trail once a frame after its
  // LateUpdate calls (RecordAll), so this is for code that drives a trail by hand.
  void Sample();
  // Samples every live, started trail of `scene`.
  static void RecordAll(Scene& scene);

 private:
  friend class RenderList<TrailRenderer>;
  void OnLiveStateChanged() override { LiveList<TrailRenderer>::Refresh(this, liveSlot_); }
  void Record(float now);
  glm::vec3 head_{0};
  bool hasHead_ = false;
  PointList points_;
  int32_t renderSlot_ = -1;
  int32_t liveSlot_ = -1;
};

}  // namespace engine
