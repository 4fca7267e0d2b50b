#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer() { RenderList<MeshRenderer>::Add(this, renderSlot_); }

MeshRenderer::MeshRenderer(MeshPtr m, MaterialPtr material) : mesh(std::move(m)), sharedMaterial(std::move(material)) {
  RenderList<MeshRenderer>::Add(this, renderSlot_);
}

MeshRenderer::~MeshRenderer() { RenderList<MeshRenderer>::Remove(renderSlot_); }

Material& MeshRenderer::OwnMaterial() {
  if (!ownsMaterial_ || !sharedMaterial) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : Material::Create(glm::vec4(1));
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

}  // namespace engine
