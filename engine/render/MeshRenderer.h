// Draws a mesh with a (usually shared) material at its game object's transform.
#pragma once

#include "engine/object/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  MeshRenderer();
  MeshRenderer(MeshPtr mesh, MaterialPtr material);
  ~MeshRenderer() override;

  MeshPtr mesh;
  // Drawn with this colour when there is no material.
  MaterialPtr sharedMaterial;

  // A material of this renderer alone: the first call replaces the shared one by a copy.
  Material& OwnMaterial();

  // Drawn: enabled, active in the hierarchy, with a mesh.
  bool IsVisible() const { return mesh && IsActiveAndEnabled(); }

 private:
  friend class RenderList<MeshRenderer>;
  int32_t renderSlot_ = -1;
  bool ownsMaterial_ = false;
};

}  // namespace engine
