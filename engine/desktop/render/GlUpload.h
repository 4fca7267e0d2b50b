// Per-frame vertex, index and instance data, streamed so that the main thread never waits
// for a threaded GL driver: a buffer mapped once and written in place, used as a ring of
// frame regions; a region is reused only after the driver has finished the frame that used it.
// Both renderers of a context share one; its owner starts each frame right after the swap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/desktop/render/Gl.h"

namespace engine::gl {

// Where a piece of this frame's data lies: a buffer and a byte offset into it.
struct StreamSlice {
  GLuint buffer = 0;
  size_t offset = 0;
};

class StreamBuffer {
 public:
  enum class Mode {
    Persistent,  // one persistently mapped ring (needs buffer storage: GL 4.4 or its extension)
    Uploads,     // fresh storage per piece, filled through the driver's queue in small pieces
  };
  static constexpr int kRegions = 3;  // the frame being written, the one drawing, the one to show
  static constexpr size_t kDefaultRegionBytes = 4u << 20;

  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Needs a current context; may be called again to start over. Falls back to uploads when
  // the context cannot map persistently. Returns the mode it took.
  Mode Init(Mode wanted, size_t regionBytes = kDefaultRegionBytes);
  Mode GetMode() const { return mode_; }
  size_t RegionBytes() const { return regionBytes_; }

  // Starts a frame: fences the one before and, when the region it takes was last used by a
  // frame the driver may still read, waits for that one. Call it where the driver has little
  // queued (right after the swap): with a threaded driver a fence is a round trip to its thread.
  void BeginFrame();

  // Room for `bytes` of this frame's data, aligned for any vertex attribute or index type.
  // A frame that outgrows its region moves on to a larger ring (what it wrote stays valid).
  StreamSlice Allocate(size_t bytes);
  // Fills `bytes` at `at` within a slice of this frame.
  void Write(const StreamSlice& slice, size_t at, const void* data, size_t bytes);
  StreamSlice Push(const void* data, size_t bytes) {
    StreamSlice s = Allocate(bytes);
    Write(s, 0, data, bytes);
    return s;
  }

 private:
  struct Mapped {
    GLuint buffer;
    uint8_t* memory;
  };
  void Release();
  void MakeRing(size_t regionBytes);
  void DropFences();

  Mode mode_ = Mode::Uploads;
  size_t regionBytes_ = 0;
  // Persistent: the ring, and rings outgrown this frame (still written, deleted next frame).
  Mapped ring_{0, nullptr};
  std::vector<Mapped> retired_;
  GLsync fences_[kRegions] = {};
  int region_ = 0;
  size_t used_ = 0;
  bool started_ = false;
  bool grewLogged_ = false;
  // Uploads: one buffer per piece of a frame, reused the next frame with fresh storage.
  std::vector<GLuint> pool_;
  size_t next_ = 0;
};

// Points the current vertex array at `vertexBytes` of this frame's vertices (`attributes`
// sets the attribute pointers from a byte offset into the bound array buffer) and, when
// there are any, at `indexCount` indices; returns the byte offset of the first index.
size_t StreamVertices(StreamBuffer& stream, const void* vertices, size_t vertexBytes, void (*attributes)(size_t base),
                      const uint32_t* indices = nullptr, size_t indexCount = 0);

// A byte offset as GL takes it for attribute pointers and index offsets.
inline const void* At(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace engine::gl
