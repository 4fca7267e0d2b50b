// Per-frame buffer uploads that keep a threaded GL driver from waiting for its thread.
#pragma once

#include <cstddef>

#include "engine/desktop/render/Gl.h"

namespace engine::gl {

// Gives the buffer bound to `target` fresh storage of `bytes` and fills it from `data`.
void Upload(GLenum target, size_t bytes, const void* data);
// Writes `bytes` from `data` at `offset` into the buffer bound to `target`.
void UploadRange(GLenum target, size_t offset, size_t bytes, const void* data);

}  // namespace engine::gl
