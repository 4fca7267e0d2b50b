// Texture pages the UI draws from: sprites and glyphs packed on shelves into square RGBA
// pages with premultiplied alpha and one extruded pixel around each picture, so filtering
// never reads a neighbour and most of a frame's UI goes out in one draw per clip rectangle.
// Pictures too large for a page get a page of their own. Needs a current GL context.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/desktop/render/Gl.h"
#include "engine/desktop/render/GlUpload.h"

namespace engine {

struct UiAtlasRegion {
  int page = -1;        // -1: nothing stored (empty or failed picture)
  glm::vec2 uv0{0.0f};  // texture coordinates of the picture's top-left corner
  glm::vec2 uv1{0.0f};  // and of its bottom-right corner
  glm::ivec2 size{0};   // pixels
  bool Valid() const { return page >= 0; }
  // Texture coordinates of a point in the picture's unit square (y up).
  glm::vec2 At(glm::vec2 p) const { return {uv0.x + (uv1.x - uv0.x) * p.x, uv1.y + (uv0.y - uv1.y) * p.y}; }
};

class UiAtlas {
 public:
  static constexpr int kPageSize = 2048;

  UiAtlas() = default;
  ~UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  // Copies straight-alpha RGBA rows (top row first, `stride` bytes apart) into a page.
  UiAtlasRegion Add(const uint8_t* rgba, int width, int height, int stride);
  // A small opaque white picture for plain colour quads.
  const UiAtlasRegion& White();
  GLuint Texture(int page) const { return pages_[static_cast<size_t>(page)].texture; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Drops every page; regions handed out before are stale.
  void Clear();
  // Pictures then reach their page through this frame's stream: the copy from the program's
  // memory would stop the caller until a threaded driver has caught up.
  void SetStream(gl::StreamBuffer* stream) { stream_ = stream; }

 private:
  struct Page {
    GLuint texture = 0;
    int size = 0;
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };
  int NewPage(int size);

  std::vector<Page> pages_;
  UiAtlasRegion white_;
  std::vector<uint8_t> staging_;
  gl::StreamBuffer* stream_ = nullptr;
};

}  // namespace engine
