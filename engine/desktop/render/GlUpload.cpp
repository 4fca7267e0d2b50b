#include "engine/desktop/render/GlUpload.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace engine::gl {
namespace {
#ifndef SKIFFS_GLES
constexpr GLbitfield kMapFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
#endif
// Pieces start on their own cache line.
constexpr size_t kAlign = 64;
size_t Aligned(size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

// A threaded driver copies a command with its data into its queue when it is small, and
// stops the caller until its thread has caught up when it is not; uploads go in pieces it
// copies. Unthreaded, the pieces cost a few calls more than one upload.
constexpr size_t kPiece = 4 * 1024;
constexpr size_t kLargePiece = 1u << 20;
void UploadRange(GLenum target, size_t offset, size_t bytes, const void* data) {
  const auto* from = static_cast<const unsigned char*>(data);
  for (size_t done = 0; done < bytes;) {
    const size_t n = std::min(kPiece, bytes - done);
    glBufferSubData(target, static_cast<GLintptr>(offset + done), static_cast<GLsizeiptr>(n), from + done);
    done += n;
  }
}

bool CanMapPersistently() {
#ifdef SKIFFS_GLES
  return false;  // OpenGL ES 3.0 and WebGL2 have no buffer storage
#else
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major > 4 || (major == 4 && minor >= 4)) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::string_view(name) == "GL_ARB_buffer_storage") return true;
  }
  return false;
#endif
}
}  // namespace

StreamBuffer::~StreamBuffer() { Release(); }

void StreamBuffer::Release() {
  DropFences();
  if (ring_.buffer) glDeleteBuffers(1, &ring_.buffer);
  ring_ = {0, nullptr};
  for (Mapped& r : retired_) glDeleteBuffers(1, &r.buffer);
  retired_.clear();
  if (!pool_.empty()) glDeleteBuffers(static_cast<GLsizei>(pool_.size()), pool_.data());
  pool_.clear();
  next_ = 0;
  if (!indexPool_.empty()) glDeleteBuffers(static_cast<GLsizei>(indexPool_.size()), indexPool_.data());
  indexPool_.clear();
  nextIndex_ = 0;
  frame_ = 0;
  ringStart_ = 0;
  used_ = 0;
}

void StreamBuffer::DropFences() {
  for (Fence& f : fences_) glDeleteSync(f.sync);
  fences_.clear();
}

StreamBuffer::Mode StreamBuffer::Init(Mode wanted, int framesPerFence, size_t regionBytes,
                                      size_t maxFrameBytes) {
  Release();
  maxFrameBytes_ = maxFrameBytes;
  refusedLogged_ = false;
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  mode_ = Mode::Uploads;
  framesPerFence_ = std::max(framesPerFence, 1);
  // A frame fenced with the K frames after it is waited for K frames later, before any of
  // the next K frames write: 2K regions keep it from every region they take.
  regions_ = 2 * framesPerFence_;
  regionBytes_ = Aligned(std::max<size_t>(regionBytes, kAlign));
  if (wanted == Mode::Persistent && CanMapPersistently()) {
    ring_ = MakeRing(regionBytes_);
    if (ring_.memory && glGetError() == GL_NO_ERROR) {
      mode_ = Mode::Persistent;
    } else {
      Release();
      Log::Warning("renderer: cannot map a stream buffer persistently; per-frame data goes as uploads");
    }
  }
  return mode_;
}

StreamBuffer::Mapped StreamBuffer::MakeRing(size_t regionBytes) {
  const auto size = static_cast<GLsizeiptr>(regionBytes * static_cast<size_t>(regions_));
  Mapped ring{0, nullptr};
  glGenBuffers(1, &ring.buffer);
  glBindBuffer(GL_COPY_WRITE_BUFFER, ring.buffer);
#ifdef SKIFFS_GLES
  (void)size;  // never asked for: CanMapPersistently says no
#else
  glBufferStorage(GL_COPY_WRITE_BUFFER, size, nullptr, kMapFlags);
  // Out of memory the storage fails, and so does the map: it answers null.
  ring.memory = static_cast<uint8_t*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, size, kMapFlags));
#endif
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  if (!ring.memory) {
    glDeleteBuffers(1, &ring.buffer);
    return {0, nullptr};
  }
  return ring;
}

StreamSlice StreamBuffer::Refuse(size_t bytes, const std::string& why) {
  if (!refusedLogged_) {
    refusedLogged_ = true;
    Log::Error("renderer: " + std::to_string(bytes >> 10) + " KB more of a frame's data " + why +
               "; the draws that need it are skipped");
  }
  return {};
}

void StreamBuffer::BeginFrame() {
  frameBytes_ = 0;
  if (mode_ == Mode::Uploads) {
    next_ = 0;
    nextIndex_ = 0;
    return;
  }
  // Rings a frame outgrew: the driver keeps their storage for the draws that still use it.
  for (Mapped& r : retired_) glDeleteBuffers(1, &r.buffer);
  retired_.clear();
  ++frame_;
  used_ = 0;
  if (frame_ % framesPerFence_ != 0) return;
  // The fence first: it waits for the driver's thread to take everything queued, after
  // which the wait for the older fence (long signalled, as a rule) finds the queue empty.
  fences_.push_back({frame_, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)});
  // Frames from here to the next fence write regions last written before frame_ - K.
  const int64_t needed = frame_ - framesPerFence_;
  while (fences_.size() > 1 && fences_.front().frame <= needed) {
    const Fence f = fences_.front();
    fences_.erase(fences_.begin());
    if (f.frame < needed) {  // covered by a later one
      glDeleteSync(f.sync);
      continue;
    }
    for (int tries = 0; tries < 30; ++tries) {
      const GLenum r = glClientWaitSync(f.sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // 1 s
      if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) break;
      if (r == GL_WAIT_FAILED) {
        Log::Error("renderer: waiting for the driver to finish a frame failed");
        break;
      }
    }
    glDeleteSync(f.sync);
  }
}

StreamSlice StreamBuffer::Allocate(size_t bytes, Kind kind) {
  const size_t size = Aligned(bytes);
  if (size > maxFrameBytes_ || frameBytes_ + size > maxFrameBytes_)
    return Refuse(bytes, "would pass the frame's limit of " + std::to_string(maxFrameBytes_ >> 20) + " MB");
  if (mode_ == Mode::Uploads) {
    const bool indices = kind == Kind::Indices;
    std::vector<GLuint>& pool = indices ? indexPool_ : pool_;
    size_t& next = indices ? nextIndex_ : next_;
    if (next == pool.size()) {
      GLuint b = 0;
      glGenBuffers(1, &b);
      pool.push_back(b);
    }
    const GLuint b = pool[next];
    // Index buffers are filled through their own target (the caller binds them there next).
    const GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_COPY_WRITE_BUFFER;
    glBindBuffer(target, b);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    // Only a large piece is worth the round trip of asking whether the driver had the memory.
    if (bytes >= kLargePiece && glGetError() == GL_OUT_OF_MEMORY) return Refuse(bytes, "found no memory");
    ++next;
    frameBytes_ += size;
    return {b, 0, indices};
  }
  if (used_ + size > regionBytes_) {
    // Never into the next region (the driver may still read it): a larger ring, from the start.
    size_t region = regionBytes_ * 2;
    while (region < used_ + size) region *= 2;
    Mapped grown = MakeRing(region);
    if (!grown.memory) return Refuse(bytes, "found no memory");
    if (!grewLogged_) {
      grewLogged_ = true;
      Log::Info("renderer: a frame streamed more than " + std::to_string(regionBytes_ >> 10) +
                " KB; the stream's frame regions grow to " + std::to_string(region >> 10) + " KB");
    }
    retired_.push_back(ring_);
    ring_ = grown;
    regionBytes_ = region;
    ringStart_ = frame_;
    used_ = 0;
  }
  const auto region = static_cast<size_t>((frame_ - ringStart_) % regions_);
  const StreamSlice s{ring_.buffer, region * regionBytes_ + used_};
  used_ += size;
  frameBytes_ += size;
  return s;
}

void StreamBuffer::Write(const StreamSlice& slice, size_t at, const void* data, size_t bytes) {
  if (bytes == 0 || !slice) return;
  if (mode_ == Mode::Uploads) {
    const GLenum target = slice.indices ? GL_ELEMENT_ARRAY_BUFFER : GL_COPY_WRITE_BUFFER;
    glBindBuffer(target, slice.buffer);
    UploadRange(target, slice.offset + at, bytes, data);
    return;
  }
  uint8_t* memory = ring_.memory;
  if (slice.buffer != ring_.buffer) {
    auto it = std::find_if(retired_.begin(), retired_.end(),
                           [&](const Mapped& m) { return m.buffer == slice.buffer; });
    if (it == retired_.end()) return;  // a slice of an earlier frame: its region is not ours to write
    memory = it->memory;
  }
  std::memcpy(memory + slice.offset + at, data, bytes);
}

std::optional<size_t> StreamVertices(StreamBuffer& stream, const void* vertices, size_t vertexBytes,
                                     void (*attributes)(size_t base), const uint32_t* indices,
                                     size_t indexCount) {
  const StreamSlice v = stream.Push(vertices, vertexBytes);
  if (!v) return std::nullopt;
  StreamSlice i;
  if (indexCount > 0 &&
      !(i = stream.Push(indices, indexCount * sizeof(uint32_t), StreamBuffer::Kind::Indices)))
    return std::nullopt;
  glBindBuffer(GL_ARRAY_BUFFER, v.buffer);
  attributes(v.offset);
  if (indexCount == 0) return 0;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, i.buffer);
  return i.offset;
}

}  // namespace engine::gl
