// Draws a mesh with a (usually shared) material at its game object's transform.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer();
  MeshRenderer(MeshPtr mesh, MaterialPtr material);
  ~MeshRenderer() override;

  MeshPtr mesh;

  // Drawn: enabled, active in the hierarchy, with a mesh.
  bool IsVisible() const { return mesh && IsActiveAndEnabled(); }

 private:
  friend class RenderList<MeshRenderer>;
  void OnLiveStateChanged() override { LiveList<MeshRenderer>::Refresh(this, liveSlot_); }
  int32_t renderSlot_ = -1;
  int32_t liveSlot_ = -1;
};

}  // namespace engine
