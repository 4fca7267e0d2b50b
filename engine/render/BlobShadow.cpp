/*
 * Construction joins the render list; destruction leaves both it and the live list.
 */
#include "engine/render/BlobShadow.h"

namespace engine {

BlobShadow::BlobShadow() { RenderList<BlobShadow>::Add(this, renderSlot_); }
BlobShadow::~BlobShadow() {
  RenderList<BlobShadow>::Remove(renderSlot_);
  LiveList<BlobShadow>::Leave(liveSlot_);
}

}  // namespace engine
