// Per-frame vertex, index and instance data, streamed so that the main thread never waits
// for a threaded GL driver: a buffer mapped once and written in place, used as a ring of
// frame regions; a region is reused only after the driver has finished the frame that used it.
// Both renderers of a context share one; its owner starts each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/render/Gl.h"

namespace engine::gl {

// Where a piece of this frame's data lies: a buffer and a byte offset into it. Buffer 0:
// no room could be had (the draw that wanted it is skipped).
struct StreamSlice {
  GLuint buffer = 0;
  size_t offset = 0;
  bool indices = false;  // in a buffer that only ever holds indices (see StreamBuffer::Kind)
  explicit operator bool() const { return buffer != 0; }
};

class StreamBuffer {
 public:
  enum class Mode {
    Persistent,  // one persistently mapped ring (needs buffer storage: GL 4.4 or its extension)
    Uploads,     // fresh storage per piece, filled through the driver's queue in small pieces
  };
  // WebGL fixes a buffer to index data or to other data on its first use: uploads keep the two
  // in buffers of their own.
  enum class Kind { Data, Indices };
  static constexpr size_t kDefaultRegionBytes = 4u << 20;
  // No frame streams more than this: beyond it (a text of a million characters, say) the
  // draws that ask are skipped rather than the driver asked for gigabytes.
  static constexpr size_t kDefaultMaxFrameBytes = 64u << 20;

  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Needs a current context; may be called again to start over. Falls back to uploads when
  // the context cannot map persistently. A fence goes in every `framesPerFence` frames: with a
  // threaded driver each fence (and each wait) is a round trip that waits for the driver's
  // thread to empty its queue, so there it pays to fence every few frames (the ring then
  // holds twice as many). Returns the mode it took.
  Mode Init(Mode wanted, int framesPerFence = 1, size_t regionBytes = kDefaultRegionBytes,
            size_t maxFrameBytes = kDefaultMaxFrameBytes);
  Mode GetMode() const { return mode_; }
  size_t RegionBytes() const { return regionBytes_; }
  int Regions() const { return regions_; }

  // Starts a frame. Every few frames it fences the frames before and waits until the driver
  // has finished the ones whose regions the next few frames take (fenced as long ago).
  void BeginFrame();

  // Room for `bytes` of this frame's data, aligned for any vertex attribute or index type.
  // A frame that outgrows its region moves on to a larger ring (what it wrote stays valid).
  // An empty slice when the frame would pass its limit or the driver refuses the memory
  // (logged once): the caller skips its draw.
  StreamSlice Allocate(size_t bytes, Kind kind = Kind::Data);
  // Fills `bytes` at `at` within a slice of this frame (nothing for an empty slice).
  void Write(const StreamSlice& slice, size_t at, const void* data, size_t bytes);
  StreamSlice Push(const void* data, size_t bytes, Kind kind = Kind::Data) {
    StreamSlice s = Allocate(bytes, kind);
    Write(s, 0, data, bytes);
    return s;
  }

 private:
  struct Mapped {
    GLuint buffer;
    uint8_t* memory;
  };
  struct Fence {
    int64_t frame;  // set as this frame began: every frame before it is done once it signals
    GLsync sync;
  };
  void Release();
  // A mapped ring of `regionBytes` regions, or {0, nullptr} when the driver refuses it.
  Mapped MakeRing(size_t regionBytes);
  void DropFences();
  StreamSlice Refuse(size_t bytes, const std::string& why);

  Mode mode_ = Mode::Uploads;
  size_t regionBytes_ = 0;
  int framesPerFence_ = 1;
  int regions_ = 2;
  // Persistent: the ring, and rings outgrown this frame (still written, deleted next frame).
  Mapped ring_{0, nullptr};
  std::vector<Mapped> retired_;
  std::vector<Fence> fences_;  // oldest first
  int64_t frame_ = 0;          // frames begun (0: what comes before the first)
  int64_t ringStart_ = 0;      // the frame that took the ring's first region
  size_t used_ = 0;            // of this frame's region
  bool grewLogged_ = false;
  bool refusedLogged_ = false;
  size_t maxFrameBytes_ = kDefaultMaxFrameBytes;
  size_t frameBytes_ = 0;  // streamed so far this frame
  // Uploads: one buffer per piece of a frame, reused the next frame with fresh storage.
  std::vector<GLuint> pool_;
  size_t next_ = 0;
  std::vector<GLuint> indexPool_;
  size_t nextIndex_ = 0;
};

// Points the current vertex array at `vertexBytes` of this frame's vertices (`attributes`
// sets the attribute pointers from a byte offset into the bound array buffer) and, when
// there are any, at `indexCount` indices; returns the byte offset of the first index (0
// without indices), or nothing when the stream had no room: then draw nothing.
std::optional<size_t> StreamVertices(StreamBuffer& stream, const void* vertices, size_t vertexBytes,
                                     void (*attributes)(size_t base), const uint32_t* indices = nullptr,
                                     size_t indexCount = 0);

// A byte offset as GL takes it for attribute pointers and index offsets.
inline const void* At(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace engine::gl
