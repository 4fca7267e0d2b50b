#include "engine/desktop/render/GlUpload.h"

#include <algorithm>

namespace engine::gl {
namespace {
// A threaded driver copies a command with its data into its queue when it is small, and
// stops the caller until its thread has caught up when it is not; uploads go in pieces it
// copies. Unthreaded, the pieces cost a few calls more than one upload.
constexpr size_t kPiece = 4 * 1024;
}  // namespace

void Upload(GLenum target, size_t bytes, const void* data) {
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  UploadRange(target, 0, bytes, data);
}

void UploadRange(GLenum target, size_t offset, size_t bytes, const void* data) {
  const auto* from = static_cast<const unsigned char*>(data);
  for (size_t done = 0; done < bytes;) {
    const size_t n = std::min(kPiece, bytes - done);
    glBufferSubData(target, static_cast<GLintptr>(offset + done), static_cast<GLsizeiptr>(n), from + done);
    done += n;
  }
}

}  // namespace engine::gl
