/*
 * Keeps each mesh renderer on the flat render list from construction to destruction, and drops its
 * live entry as it dies.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer() { RenderList<MeshRenderer>::Add(this, renderSlot_); }

MeshRenderer::MeshRenderer(MeshPtr m, MaterialPtr material)
    : Renderer(std::move(material)), mesh(std::move(m)) {
  RenderList<MeshRenderer>::Add(this, renderSlot_);
}

MeshRenderer::~MeshRenderer() {
  RenderList<MeshRenderer>::Remove(renderSlot_);
  LiveList<MeshRenderer>::Leave(liveSlot_);
}

}  // namespace engine
