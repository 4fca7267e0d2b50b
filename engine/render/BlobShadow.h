// A soft round shadow on the ground under its object: no object or mesh of its own, the
// renderer draws every shadow of a frame as one batch of flat quads with a radial falloff,
// so a shadow under each of thousands of escorts costs little.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/render/RenderList.h"

namespace engine {

class BlobShadow : public Behaviour {
 public:
  BlobShadow();
  ~BlobShadow() override;

  float radius = 0.5f;                      // world units, times the object's scale
  float groundHeight = 0.0f;                // world y the shadow lies on
  glm::vec2 offset{0.0f};                   // world x and z from under the object
  glm::vec4 color{0.0f, 0.0f, 0.0f, 0.3f};  // at the centre; fades to nothing at the rim

 private:
  friend class RenderList<BlobShadow>;
  void OnLiveStateChanged() override { LiveList<BlobShadow>::Refresh(this, liveSlot_); }
  int32_t renderSlot_ = -1;
  int32_t liveSlot_ = -1;
};

}  // namespace engine
