/*
 * Gives a renderer its own material on first demand, so recolouring it leaves other holders alone.
 */
#include "engine/render/Renderer.h"

namespace engine {

Material& Renderer::OwnMaterial() {
  if (!ownsMaterial_ || !sharedMaterial) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : Material::Create(glm::vec4(1));
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

}  // namespace engine
