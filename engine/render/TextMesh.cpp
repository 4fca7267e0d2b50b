/*
 * Keeps each text on the render list for its whole lifetime; the destructor also clears its live
 * entry.
 */
#include "engine/render/TextMesh.h"

namespace engine {

TextMesh::TextMesh() { RenderList<TextMesh>::Add(this, renderSlot_); }
TextMesh::TextMesh(std::string t) : text(std::move(t)) { RenderList<TextMesh>::Add(this, renderSlot_); }
TextMesh::~TextMesh() {
  RenderList<TextMesh>::Remove(renderSlot_);
  LiveList<TextMesh>::Leave(liveSlot_);
}

}  // namespace engine
