// What every drawn component shares: an enabled flag (as a behaviour) and a material
// that is usually shared, so one colour change recolours everything holding it.
// Code that restyles "every renderer of a model" works on this base.
#pragma once

#include "engine/object/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  MaterialPtr sharedMaterial;

  // A material of this renderer alone: the first call replaces the shared one by a copy.
  Material& OwnMaterial();
  // Whether OwnMaterial() would hand back the current material as it is.
  bool OwnsMaterial() const { return ownsMaterial_ && sharedMaterial; }
  void SetSharedMaterial(MaterialPtr material) {
    sharedMaterial = std::move(material);
    ownsMaterial_ = false;
  }
  // The material's colour, white without one.
  glm::vec4 Tint() const { return sharedMaterial ? sharedMaterial->color : glm::vec4(1); }

 protected:
  Renderer() = default;
  explicit Renderer(MaterialPtr material) : sharedMaterial(std::move(material)) {}

 private:
  bool ownsMaterial_ = false;
};

}  // namespace engine
